#include "Wine.h"

#include <windows.h>

namespace testing_support {

bool UnderWine() {
    // Wine's ntdll has this export; Windows' has not.
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

} // namespace testing_support
