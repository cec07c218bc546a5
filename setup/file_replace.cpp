/*
 * Renames or deletes an open file through its handle, by whichever of two routes the running
 * Windows offers. setFileInformation looks the Win32 call up at run time and, where it is absent,
 * hands the same arguments to setThroughSystemCall, which renumbers the record's kind for ntdll
 * and turns its status into a Win32 error. Callers thus see one contract: false, with the reason
 * in GetLastError.
 */
#include "setup/file_replace.h"

#include "windows_queries/later_windows.h"

namespace {

typedef BOOL(WINAPI* SetFileInformationByHandleCall)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, LPVOID, DWORD);

// ntdll's own declarations, as every Windows NT has them.
struct IoStatusBlock {
    union {
        LONG status;
        void* pointer;
    };
    ULONG_PTR information;
};
typedef LONG(NTAPI* SetInformationFileCall)(HANDLE, IoStatusBlock*, void*, ULONG, int);
typedef ULONG(NTAPI* StatusToErrorCall)(LONG);
// The system's numbers of the two records (FILE_INFORMATION_CLASS). Their
// layouts are the ones SetFileInformationByHandle takes.
const int FileRenameInformation = 10;
const int FileDispositionInformation = 13;

// The two interfaces number the same record differently: FileRenameInfo is 3 in the Win32
// enumeration and goes down as 10. A kind without a pair here is refused before ntdll is asked.
bool setThroughSystemCall(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* information, DWORD size) {
    int systemKind = 0;
    if (kind == FileRenameInfo) {
        systemKind = FileRenameInformation;
    } else if (kind == FileDispositionInfo) {
        systemKind = FileDispositionInformation;
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const SetInformationFileCall setInformation = reinterpret_cast<SetInformationFileCall>(
        reinterpret_cast<void*>(ntdll ? GetProcAddress(ntdll, "NtSetInformationFile") : nullptr));
    const StatusToErrorCall statusToError = reinterpret_cast<StatusToErrorCall>(
        reinterpret_cast<void*>(ntdll ? GetProcAddress(ntdll, "RtlNtStatusToDosError") : nullptr));
    // Both are needed before anything is changed: without the converter, a refusal could not be
    // reported as a Win32 error.
    if (setInformation == nullptr || statusToError == nullptr) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return false;
    }
    IoStatusBlock io = {};
    const LONG status = setInformation(file, &io, information, size, systemKind);
    if (status < 0) {  // not a success: refused, with the error the Win32 call would set
        SetLastError(statusToError(status));
        return false;
    }
    return true;
}

}  // namespace

bool setFileInformation(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* information, DWORD size) {
    const SetFileInformationByHandleCall byHandle = reinterpret_cast<SetFileInformationByHandleCall>(
        reinterpret_cast<void*>(laterWindowsFunction(L"kernel32.dll", "SetFileInformationByHandle")));
    // Only a missing call leads to the fallback; a refusal by this one is final, and its error
    // stays for the caller.
    if (byHandle != nullptr) return byHandle(file, kind, information, size) != FALSE;
    return setThroughSystemCall(file, kind, information, size);
}
