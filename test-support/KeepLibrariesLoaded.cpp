// Linked into every test program of the sanitizer build and into the Quillora executable the
// tests start: a library a process loaded stays mapped until the process ends. The leak check
// runs at exit and names where a leak was allocated by the libraries mapped then; the graphics
// driver, which the window system's dispatch library closes as the last window goes, would
// otherwise leave its allocations as an unknown module that no suppression of the system's
// libraries can name. The program exports this definition, so every library's call to dlclose
// reaches it.
extern "C" int dlclose(void*)
{
    return 0;
}
