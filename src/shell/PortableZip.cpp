/*
 * Packs the program folder into a zip so the unpacked copy runs as a portable program.
 * CreatePortableZip first checks the folder. It then treats the program as already portable when
 * the config file sits in the program folder. It adds the folder through the writer with a filter,
 * and for an installed program it adds the data folder's configuration and exclusion list before
 * committing. TScratchFile holds a temporary default configuration when none exists and deletes it
 * when it goes out of scope.
 */
#include "shell/PortableZip.h"

#include <cstring>
#include <vector>

#include "config/ExclusionFile.h"
#include "platform/Platform.h"
#include "platform/Text.h"
#include "sysutil/UniqueName.h"

namespace kelvara {
namespace {

std::wstring WithoutTrailingSeparators(std::wstring path) {
  while (path.size() > 1 && (path.back() == L'\\' || path.back() == L'/')) path.pop_back();
  return path;
}

std::wstring LastName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring FolderOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

// Paths compare without case on Windows, where the host separator is "\".
bool SamePath(const std::wstring& a, const std::wstring& b) {
  return platform::HostFiles().Separator() == L'\\' ? CompareText(a, b) == 0 : a == b;
}

bool StartsWithoutCase(const std::wstring& text, const std::wstring& prefix) {
  return text.size() >= prefix.size() && CompareText(text.substr(0, prefix.size()), prefix) == 0;
}

// A file written for the archive and deleted again, wherever the packing ends.
class TScratchFile {
 public:
  TScratchFile() = default;
  TScratchFile(const TScratchFile&) = delete;
  TScratchFile& operator=(const TScratchFile&) = delete;
  ~TScratchFile() {
    if (!path_.empty()) platform::HostFiles().ForceDeleteFile(path_);
  }
  bool Write(const std::vector<std::uint8_t>& bytes, TZipError& error) {
    platform::HostFilesApi& host = platform::HostFiles();
    // The unique suffix keeps separate runs from writing to the same temporary name.
    const std::wstring path = host.TempFolder() + host.Separator() + L"KelvaraPortable." + UniqueNameSuffix() + L".ini";
    platform::HostFileError fileError;
    if (!host.WriteFileAtomic(path, bytes, fileError)) {
      error.message = fileError.message;
      return false;
    }
    // path_ is set only after a successful write, so the destructor deletes nothing when the write
    // failed.
    path_ = path;
    return true;
  }
  [[nodiscard]] const std::wstring& Path() const { return path_; }

 private:
  std::wstring path_;
};

}  // namespace

bool CreatePortableZip(const TConfig& config, const std::wstring& zipFile, const TZipOptions& options,
                       TZipError& error) {
  platform::HostFilesApi& host = platform::HostFiles();
  const std::wstring programFolder = WithoutTrailingSeparators(config.Path);
  const std::wstring top = LastName(programFolder);
  // A path with no last name, such as "/", is refused, because the archive needs a top folder
  // name.
  if (top.empty() || !host.FolderExists(programFolder)) {
    error.message = L"The program folder \"" + config.Path + L"\" cannot be packed: it is not a named folder.";
    return false;
  }
  const std::wstring prefix = top + L"/";
  // Example: ConfigFile "D:\App\config.ini" with Path "D:\App\" gives portable as true, and the
  // folder is packed unchanged.
  const bool portable = SamePath(FolderOf(config.ConfigFile), programFolder);
  const std::wstring dataExclusions = config.DataPath + kExclusionFileName;

  auto writer = TZipWriter::Create(zipFile, options, error);
  if (!writer) return false;
  auto leaveOut = [&](const std::wstring& entryName) {
    // Removing the prefix leaves the path inside the top folder. A name that still contains "/"
    // lies in a subfolder and is never left out.
    const std::wstring name = entryName.substr(prefix.size());
    if (name.find(L'/') != std::wstring::npos) return false;
    if (StartsWithoutCase(name, L"unins000.")) return true;
    // For an installed program, the program folder's own config.ini and exclusion file are
    // skipped. The data folder's versions are added below under the same names instead.
    return !portable && (CompareText(name, L"config.ini") == 0 || CompareText(name, kExclusionFileName) == 0);
  };
  if (!writer->AddFolder(programFolder, prefix, error, leaveOut)) return false;
  if (!portable) {
    TScratchFile defaults;
    std::wstring configSource = config.ConfigFile;
    if (configSource.empty() || !host.FileExists(configSource)) {
      const std::vector<std::uint8_t> text(kPortableDefaultConfig,
                                           kPortableDefaultConfig + std::strlen(kPortableDefaultConfig));
      if (!defaults.Write(text, error)) return false;
      configSource = defaults.Path();
    }
    if (!writer->AddFile(prefix + L"config.ini", configSource, error)) return false;
    // A missing exclusion file in the data folder is not an error; the archive simply has none.
    if (host.FileExists(dataExclusions) && !writer->AddFile(prefix + kExclusionFileName, dataExclusions, error))
      return false;
  }
  return writer->Commit(error);
}

}  // namespace kelvara
