// Test helper for the Windows window under Wine: prints the child windows of
// the top-level window with the title given, one a line, as
// "x y width height" in the client coordinates of each one's parent. Qt's
// widgets are windows of their own only when the program runs with
// QT_USE_NATIVE_WINDOWS=1; otherwise this lists nothing. Exits 1 when no
// such top-level window exists.
#include <cstdio>
#include <cstring>
#include <windows.h>

namespace {

BOOL CALLBACK PrintChild(HWND child, LPARAM) {
    RECT rect{};
    if (!GetWindowRect(child, &rect))
        return TRUE;
    MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    std::printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return TRUE;
}

struct Search {
    const char* title;
    int found = 0;
};

// Every top-level window with the title: a program may have hidden ones too.
BOOL CALLBACK PrintChildrenIfTitled(HWND top, LPARAM search) {
    auto* s = reinterpret_cast<Search*>(search);
    char title[256] = {};
    ::GetWindowTextA(top, title, sizeof title);
    if (std::strcmp(title, s->title) == 0) {
        ++s->found;
        ::EnumChildWindows(top, PrintChild, 0); // every descendant, not only the direct children
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vexilo-childwindows TITLE\n");
        return 2;
    }
    Search search{argv[1]};
    ::EnumWindows(PrintChildrenIfTitled, reinterpret_cast<LPARAM>(&search));
    return search.found > 0 ? 0 : 1;
}
