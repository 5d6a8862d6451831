#pragma once

namespace Host {

// A shared library opened at run time, when a feature first needs it, so a program that never
// uses the feature does not load the library and its dependencies at start. It stays loaded
// until the process ends.
class SharedLibrary {
public:
    // Opens the library by its file name ("libcurl.so.4"); Loaded() tells whether it could be.
    explicit SharedLibrary(const char* fileName);
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool Loaded() const { return handle != nullptr; }
    // Points fn at the library's entry point `symbol`; false (fn null) when it has none.
    template <class F>
    bool Bind(F*& fn, const char* symbol) const {
        fn = reinterpret_cast<F*>(Find(symbol));
        return fn != nullptr;
    }

private:
    void* Find(const char* symbol) const;
    void* handle = nullptr;
};

// The table of entry points Api of a library, opened and filled the first time it is asked for:
// bindAll binds each entry (SharedLibrary::Bind) and tells whether all were found. Null, then and
// every later time, when the library or one of its entry points is missing.
template <class Api>
const Api* OpenLibraryApi(const char* fileName, bool (*bindAll)(const SharedLibrary& library, Api& api)) {
    static const Api* const api = [&]() -> const Api* {
        static const SharedLibrary library(fileName);
        static Api loaded;
        return library.Loaded() && bindAll(library, loaded) ? &loaded : nullptr;
    }();
    return api;
}

} // namespace Host
