/*
 * Wraps dlopen and dlsym; a failed open leaves a null handle, and lookups return null.
 */
#include "host/core/SharedLibrary.h"

#include <dlfcn.h>

namespace Host {

SharedLibrary::SharedLibrary(const char* fileName) : handle(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)) {}

void* SharedLibrary::Find(const char* symbol) const { return handle ? dlsym(handle, symbol) : nullptr; }

} // namespace Host
