#pragma once
// Setting the process's umask for one scope.

#include <sys/stat.h>

struct UmaskGuard {
    mode_t old;
    explicit UmaskGuard(mode_t m) : old(::umask(m)) {}
    ~UmaskGuard() { ::umask(old); }
};
