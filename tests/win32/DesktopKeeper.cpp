// Holds the Wine desktop for the whole Windows suite. Wine starts the
// desktop (explorer /desktop) for the first program that needs a window
// and closes it a second after the last such program has ended, so across
// a suite of short test programs it would start and stop again and again,
// each time beside a test. scripts/test-windows starts this program before
// the first test and waits for its line "desktop ready"; from then on the
// desktop is up and stays up until the script ends this program after the
// last test. It also keeps Wine's desktop process off the tests' output:
// that process takes the standard error of the program that started it.
#include <windows.h>

#include <cstdio>

int main()
{
    if (::GetDesktopWindow() == nullptr) {
        std::fprintf(stderr, "wine-desktop-keeper: no desktop window (error %lu)\n",
                     ::GetLastError());
        return 1;
    }
    std::puts("desktop ready");
    std::fflush(stdout);
    // Until the script ends it.
    ::Sleep(INFINITE);
    return 0;
}
