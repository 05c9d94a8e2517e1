// The sanitizers' built-in settings for every executable of the sanitized builds: a
// report ends the process with a failure, leaks are looked for at exit, and only what
// Qt and the system libraries keep on purpose is suppressed (lsan.supp says what and why).
// The environment (ASAN_OPTIONS, LSAN_OPTIONS, UBSAN_OPTIONS) can add to these.

#define TYM_EXPORT extern "C" __attribute__((visibility("default"), used))

TYM_EXPORT const char *__asan_default_options()
{
    return "detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1:check_initialization_order=1";
}

TYM_EXPORT const char *__lsan_default_options()
{
    return "suppressions=" TYM_SANITIZER_DIR "/lsan.supp:print_suppressions=0";
}

TYM_EXPORT const char *__ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
