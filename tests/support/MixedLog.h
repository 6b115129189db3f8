#pragma once

#include <string>

namespace testing_support {

// A header and then data lines with some that give no sample, ended in turn
// by CR LF, LF and, when loneCRs, a lone CR. Times are in ru_RU's form.
inline std::string MixedLog(int lines, bool loneCRs = true) {
    std::string text = "h\r\n-\r";
    const char* ends[] = {"\r\n", "\n", "\r"};
    for (int i = 0; i < lines; ++i) {
        if (i % 7 == 3)
            text += "not a sample";
        else
            text += "23.03.2024 17:" + std::to_string(10 + i % 50) + ":09\t\t" + std::to_string(i + 1) +
                    "\t\t" + std::to_string(i + 2) + "\t\t" + std::to_string(i % 101);
        text += ends[i % (loneCRs ? 3 : 2)];
    }
    return text;
}

} // namespace testing_support
