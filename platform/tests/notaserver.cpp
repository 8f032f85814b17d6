// A shared library without the server entry points, for the tests of
// plug-in folder registration.

extern "C" int tamzoNotAServer()
{
    return 1;
}
