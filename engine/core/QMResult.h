// Status words of engine and game operations: 0 is success.
#pragma once

#include <cstdint>

using QMRESULT = std::uint32_t;

constexpr QMRESULT QM_OK = 0;
constexpr QMRESULT QM_E_FAIL = 0x80004005u;            // general failure
constexpr QMRESULT QM_E_INVALIDARG = 0x80040601u;      // invalid argument or index out of range
constexpr QMRESULT QM_E_NULLARG = 0x80040602u;         // null argument
constexpr QMRESULT QM_E_CREATE = 0x80040603u;          // creation failed or out of memory
constexpr QMRESULT QM_E_ALREADY = 0x80040604u;         // already initialised/attached/loaded/created
constexpr QMRESULT QM_E_NOTINIT = 0x80040605u;         // not initialised or not loaded
constexpr QMRESULT QM_E_NOTSUPPORTED = 0x80040606u;    // not supported
constexpr QMRESULT QM_E_LOCKED = 0x80040607u;          // already locked
constexpr QMRESULT QM_E_NOTLOCKED = 0x80040608u;       // not locked
constexpr QMRESULT QM_E_LOCKREFUSED = 0x80040609u;     // the device refused a lock
constexpr QMRESULT QM_E_FILETYPE = 0x8004060Au;        // unsupported file type, or device refused a creation
constexpr QMRESULT QM_E_BADFILE = 0x8004060Cu;         // short file, wrong magic or seal, failed write
constexpr QMRESULT QM_E_LIBNOTFOUND = 0x80040A01u;     // plug-in library not found
constexpr QMRESULT QM_E_ENTRYNOTFOUND = 0x80040A02u;   // plug-in entry point not found
constexpr QMRESULT QM_E_FORMATVARIANT = 0x80040E02u;   // unsupported variant of a file format
constexpr QMRESULT QM_E_OPENFILE = 0x80041601u;        // a file failed to open or to be created

inline bool QMFailed(QMRESULT r) { return r != QM_OK; }
