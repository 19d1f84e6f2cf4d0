#include "platform/x11/x11_cups_library.h"

#include <dlfcn.h>

namespace platform::x11 {

std::unique_ptr<CupsLibrary> loadCupsLibrary(const char *soname, QString &why)
{
    // Local symbols: nothing else in the process binds to libcups by accident.
    void *handle = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *reason = dlerror();
        why = QStringLiteral("the print system's library %1 cannot be loaded: %2")
                  .arg(QString::fromUtf8(soname), QString::fromUtf8(reason ? reason : "not found"));
        return nullptr;
    }
    auto library = std::make_unique<CupsLibrary>();
    const char *missing = nullptr;
    auto resolve = [&](const char *name, auto &function) {
        function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
        if (!function && !missing)
            missing = name;
    };
    // One name per line, spelled once, so that a function and the symbol it is looked
    // up by cannot drift apart.
#define INKVEIL_RESOLVE(function) resolve(#function, library->function)
    INKVEIL_RESOLVE(cupsServer);
    INKVEIL_RESOLVE(cupsUser);
    INKVEIL_RESOLVE(cupsEncryption);
    INKVEIL_RESOLVE(cupsSetPasswordCB2);
    INKVEIL_RESOLVE(cupsLastError);
    INKVEIL_RESOLVE(cupsLastErrorString);
    INKVEIL_RESOLVE(ippPort);
    INKVEIL_RESOLVE(httpConnect2);
    INKVEIL_RESOLVE(httpSetTimeout);
    INKVEIL_RESOLVE(httpEncryption);
    INKVEIL_RESOLVE(httpClose);
    INKVEIL_RESOLVE(httpAssembleURIf);
    INKVEIL_RESOLVE(ippNewRequest);
    INKVEIL_RESOLVE(ippAddString);
    INKVEIL_RESOLVE(ippDelete);
    INKVEIL_RESOLVE(ippFindAttribute);
    INKVEIL_RESOLVE(ippGetInteger);
    INKVEIL_RESOLVE(ippGetCount);
    INKVEIL_RESOLVE(ippGetCollection);
    INKVEIL_RESOLVE(cupsDoRequest);
    INKVEIL_RESOLVE(cupsGetNamedDest);
    INKVEIL_RESOLVE(cupsFreeDests);
    INKVEIL_RESOLVE(cupsAddOption);
    INKVEIL_RESOLVE(cupsGetOption);
    INKVEIL_RESOLVE(cupsFreeOptions);
    INKVEIL_RESOLVE(cupsCreateJob);
    INKVEIL_RESOLVE(cupsStartDocument);
    INKVEIL_RESOLVE(cupsWriteRequestData);
    INKVEIL_RESOLVE(cupsFinishDocument);
    INKVEIL_RESOLVE(cupsCancelJob2);
#undef INKVEIL_RESOLVE
    if (missing) {
        why = QStringLiteral("the print system's library %1 has no %2")
                  .arg(QString::fromUtf8(soname), QString::fromLatin1(missing));
        return nullptr;
    }
    return library;
}

const CupsLibrary *cupsLibrary(QString &why)
{
    static std::unique_ptr<CupsLibrary> loaded;
    if (!loaded)
        loaded = loadCupsLibrary(CupsLibraryName, why);
    return loaded.get();
}

}  // namespace platform::x11
