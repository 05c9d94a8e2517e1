#pragma once
// Names for the rows of a parameterised test: the row's number and the letters and digits
// of its text in CamelCase, so a failing row is found by its name ("7_FkPageupFkDel").

#include <cctype>
#include <cstddef>
#include <string>

inline std::string CaseName(std::size_t index, const char *text, std::size_t maxLetters = 32)
{
    std::string name = std::to_string(index) + '_';
    bool upper = true;
    std::size_t letters = 0;
    for (const char *p = text; p && *p && letters < maxLetters; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (std::isalnum(c) && c < 128) {
            name += upper ? static_cast<char>(std::toupper(c)) : static_cast<char>(std::tolower(c));
            ++letters;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows whose text is the member text.
#define TYM_CASE_NAMES(member) [](const auto &info) { return CaseName(info.index, info.param.member); }
