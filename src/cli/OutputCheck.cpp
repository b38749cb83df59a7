/*
 * Tests whether a command can write its output before anything changes, by writing an empty probe
 * file beside the target path and deleting it again. PrepareOutputFolder rejects a folder name
 * that is an existing file, creates the folder when it is missing, then probes a name inside it.
 * CheckOutputFile rejects a name that is a folder, then probes beside the file. Both return false
 * with a message naming the path and the host's reason.
 */
#include "cli/OutputCheck.h"

#include <vector>

#include "platform/Platform.h"

namespace kelvara::cli {
namespace {

// The probe's name beside `path`; written empty and deleted at once.
constexpr wchar_t kProbeSuffix[] = L".kelvara-write-check";

bool CanCreateBeside(const std::wstring& path, std::wstring& reason) {
  platform::HostFilesApi& files = platform::HostFiles();
  const std::wstring probe = path + kProbeSuffix;
  platform::HostFileError failure;
  // The probe is an empty atomic write, and the host's failure message for that write is passed up
  // as the reason.
  if (!files.WriteFileAtomic(probe, {}, failure)) {
    reason = failure.message;
    return false;
  }
  files.DeleteFile(probe, failure);
  return true;
}

}  // namespace

bool PrepareOutputFolder(const std::wstring& folder, std::wstring& error) {
  platform::HostFilesApi& files = platform::HostFiles();
  platform::HostFileError failure;
  if (files.FileExists(folder)) {
    error = L"\"" + folder + L"\" is a file, not a folder";
    return false;
  }
  if (!files.FolderExists(folder) && !files.CreateFolders(folder, failure)) {
    error = L"cannot create the folder \"" + folder + L"\": " + failure.message;
    return false;
  }
  std::wstring reason;
  const wchar_t separator = files.Separator();
  // A folder given with a trailing separator or '/' gets no second one: "out/" probes "out/write"
  // plus the suffix, while "out" probes "out", the separator, then "write".
  const bool ends = !folder.empty() && (folder.back() == separator || folder.back() == L'/');
  if (!CanCreateBeside(ends ? folder + L"write" : folder + separator + L"write", reason)) {
    error = L"cannot write in the folder \"" + folder + L"\": " + reason;
    return false;
  }
  return true;
}

bool CheckOutputFile(const std::wstring& fileName, std::wstring& error) {
  if (platform::HostFiles().FolderExists(fileName)) {
    error = L"cannot write \"" + fileName + L"\": it is a folder";
    return false;
  }
  std::wstring reason;
  if (!CanCreateBeside(fileName, reason)) {
    error = L"cannot write \"" + fileName + L"\": " + reason;
    return false;
  }
  return true;
}

}  // namespace kelvara::cli
