// A shared library that is no plug-in: it exports a function, but neither entry point.
extern "C" int CorvidNotAPlugin() {
    return 42;
}
