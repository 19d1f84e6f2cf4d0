#pragma once
// The print system's client library (libcups), loaded when printing is first asked for
// rather than when the program starts. It brings an encryption and a Kerberos stack
// with it, a few megabytes that a program waiting in the tray would otherwise keep
// resident for a print that may never come. Where the library cannot be loaded,
// printing fails with the loader's reason, as any other print failure does.

#include <cups/cups.h>

#include <QString>
#include <memory>

namespace platform::x11 {

// The soname the program was built against.
constexpr const char *CupsLibraryName = "libcups.so.2";

// The functions of libcups that printing calls, by their own names.
struct CupsLibrary {
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::cupsUser) cupsUser = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::cupsSetPasswordCB2) cupsSetPasswordCB2 = nullptr;
    decltype(&::cupsLastError) cupsLastError = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
    decltype(&::httpEncryption) httpEncryption = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::httpAssembleURIf) httpAssembleURIf = nullptr;
    decltype(&::ippNewRequest) ippNewRequest = nullptr;
    decltype(&::ippAddString) ippAddString = nullptr;
    decltype(&::ippDelete) ippDelete = nullptr;
    decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
    decltype(&::ippGetInteger) ippGetInteger = nullptr;
    decltype(&::ippGetCount) ippGetCount = nullptr;
    decltype(&::ippGetCollection) ippGetCollection = nullptr;
    decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
    decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsAddOption) cupsAddOption = nullptr;
    decltype(&::cupsGetOption) cupsGetOption = nullptr;
    decltype(&::cupsFreeOptions) cupsFreeOptions = nullptr;
    decltype(&::cupsCreateJob) cupsCreateJob = nullptr;
    decltype(&::cupsStartDocument) cupsStartDocument = nullptr;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
    decltype(&::cupsFinishDocument) cupsFinishDocument = nullptr;
    decltype(&::cupsCancelJob2) cupsCancelJob2 = nullptr;
};

// Loads the library `soname` and finds every function of CupsLibrary in it. Nothing,
// with the reason in `why`, when the library is missing or lacks one of them. A loaded
// library stays loaded for the rest of the process: libcups keeps state of its own
// (its default connection, per-thread error records) that unloading would leave
// dangling.
std::unique_ptr<CupsLibrary> loadCupsLibrary(const char *soname, QString &why);

// The program's libcups (CupsLibraryName), loaded at the first call; a later call after
// a failure tries again, so that a library installed meanwhile is found. Nullptr, with
// the reason in `why`, when it cannot be loaded.
const CupsLibrary *cupsLibrary(QString &why);

}  // namespace platform::x11
