/*
 * Wraps another HostFilesApi so tests can make writes fail. Every writing operation first asks
 * RefuseWrite, which refuses paths at or below a folder given to FailWritesUnder and charges the
 * byte count against the budget set by FillDiskAfter. Only then does the operation forward to the
 * wrapped files; reads pass straight through. A stream from CreateForWriting is wrapped too, so
 * each piece written is checked on its own. One mutex guards the folder map and the budget.
 */
#include "platform/snapshot/FaultyHostFiles.h"

namespace kelvara::platform {
namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Returns false so callers can return it as their own failure; the message names the action, the
// path and the reason.
bool Refused(HostFileError& error, const wchar_t* action, const std::wstring& path, const std::wstring& reason) {
  error.failed = true;
  error.message = std::wstring(action) + L" \"" + path + L"\": " + reason + L".";
  return false;
}

}  // namespace

class FaultyHostFiles::FaultyWriteStream final : public HostWriteStream {
 public:
  FaultyWriteStream(FaultyHostFiles& owner, std::wstring path, std::unique_ptr<HostWriteStream> inner)
      : owner_(owner), path_(std::move(path)), inner_(std::move(inner)) {}
  bool Write(const std::uint8_t* data, std::size_t size, HostFileError& error) override {
    // Each piece is charged its own size, so a stream that outruns the budget fails on the piece
    // that crosses it, while the earlier pieces have already reached the file.
    if (auto refusal = owner_.RefuseWrite(path_, size)) return Refused(error, L"Cannot write", path_, *refusal);
    return inner_->Write(data, size, error);
  }
  bool Close(HostFileError& error) override { return inner_->Close(error); }

 private:
  FaultyHostFiles& owner_;
  std::wstring path_;
  std::unique_ptr<HostWriteStream> inner_;
};

std::unique_ptr<HostWriteStream> FaultyHostFiles::CreateForWriting(const std::wstring& path, HostFileError& error) {
  // Creating is checked with size 0, which can never exceed the budget, so only a failing folder
  // refuses it.
  if (auto refusal = RefuseWrite(path, 0)) {
    Refused(error, L"Cannot create", path, *refusal);
    return nullptr;
  }
  auto inner = files_->CreateForWriting(path, error);
  if (!inner) return nullptr;
  return std::make_unique<FaultyWriteStream>(*this, path, std::move(inner));
}

bool FaultyHostFiles::RenameFile(const std::wstring& from, const std::wstring& to, HostFileError& error) {
  // Only the target is checked, so moving into a failing folder fails while moving out of one
  // passes.
  if (auto refusal = RefuseWrite(to, 0)) return Refused(error, L"Cannot rename", from, *refusal);
  return files_->RenameFile(from, to, error);
}

std::optional<std::wstring> FaultyHostFiles::RefuseWrite(const std::wstring& path, std::uint64_t size) {
  std::lock_guard lock(mutex_);
  for (const auto& [folder, reason] : failingFolders_) {
    // The separator test makes folder /x/a match /x/a/b but not /x/ab.
    if (path == folder || (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
                           IsSeparator(path[folder.size()]))) {
      return reason;
    }
  }
  if (diskLeft_) {
    // A write larger than what is left is refused whole and charges nothing. A budget of 10 lets
    // writes of 6 and 4 pass and refuses a following write of 1.
    if (size > *diskLeft_) return std::wstring(L"No space left on device");
    *diskLeft_ -= size;
  }
  return std::nullopt;
}

bool FaultyHostFiles::WriteFileAtomic(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                                      HostFileError& error) {
  if (auto refusal = RefuseWrite(path, bytes.size())) return Refused(error, L"Cannot write", path, *refusal);
  return files_->WriteFileAtomic(path, bytes, error);
}

bool FaultyHostFiles::AppendFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                                 HostFileError& error) {
  if (auto refusal = RefuseWrite(path, bytes.size())) return Refused(error, L"Cannot append to", path, *refusal);
  return files_->AppendFile(path, bytes, error);
}

bool FaultyHostFiles::CreateFolders(const std::wstring& path, HostFileError& error) {
  if (auto refusal = RefuseWrite(path, 0)) return Refused(error, L"Cannot create the folder", path, *refusal);
  return files_->CreateFolders(path, error);
}

bool FaultyHostFiles::DeleteFile(const std::wstring& path, HostFileError& error) {
  if (auto refusal = RefuseWrite(path, 0)) return Refused(error, L"Cannot delete", path, *refusal);
  return files_->DeleteFile(path, error);
}

bool FaultyHostFiles::ForceDeleteFile(const std::wstring& path) {
  if (RefuseWrite(path, 0)) return false;
  return files_->ForceDeleteFile(path);
}

void FaultyHostFiles::FailWritesUnder(const std::wstring& folder, const std::wstring& reason) {
  std::wstring key = folder;
  while (key.size() > 1 && IsSeparator(key.back())) key.pop_back();
  std::lock_guard lock(mutex_);
  failingFolders_[key] = reason;
}

void FaultyHostFiles::FillDiskAfter(std::uint64_t bytes) {
  std::lock_guard lock(mutex_);
  diskLeft_ = bytes;
}

void FaultyHostFiles::ClearFaults() {
  std::lock_guard lock(mutex_);
  failingFolders_.clear();
  diskLeft_.reset();
}

}  // namespace kelvara::platform
