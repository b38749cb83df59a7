/*
 * Gives registry tests a host: the constructor builds the Win32 platform or a snapshot store,
 * wraps its system facility so the OS version, 64-bit flag and double-byte locale come from
 * HostFacts, installs it, and creates a scratch key under HKEY_CURRENT_USER\Software named with a
 * per-host tag, deleting any leftover first. The destructor deletes that key again. Path,
 * FullPath, RegBytes and Load build names and .reg imports relative to the scratch key, and
 * TempFile names files with the same tag. The refusal and failure hooks reach the snapshot store
 * only; on Win32 they return false and change nothing.
 */
#include "RegistryTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "platform/Encoding.h"
#include "platform/Text.h"
#include "registry/NefoRegistry.h"
#include "registry/RegImport.h"
#include "sysutil/WindowsVersions.h"
#ifdef _WIN32
#include "platform/win32/Win32Platform.h"
#else
#include "platform/snapshot/SnapshotPlatform.h"
#endif

namespace kelvara::test {
namespace {

// The backend's system facility with the facts of the test.
class FactsSystem final : public platform::SystemApi {
 public:
  // Forwards everything to the wrapped facility except the version, the 64-bit flag and the
  // double-byte locale, which come from facts_.
  FactsSystem(std::shared_ptr<platform::SystemApi> inner, HostFacts facts) : inner_(std::move(inner)), facts_(facts) {}

  // The native and the ordinary version are the same value, so code comparing the two sees no
  // difference.
  std::optional<platform::OsVersion> NativeVersion() override { return OrdinaryVersion(); }
  platform::OsVersion OrdinaryVersion() override { return {2, facts_.major, facts_.minor, 1000, L""}; }
  // Decided by facts_.major alone, in agreement with the version reported above.
  bool IsWindows10OrGreater() override { return facts_.major >= 10; }
  bool Is64BitWindows() override { return facts_.win64; }
  std::wstring SpecialFolder(int csidl) override { return inner_->SpecialFolder(csidl); }
  std::wstring WindowsFolder() override { return inner_->WindowsFolder(); }
  std::optional<std::wstring> GetEnv(const std::wstring& name) override { return inner_->GetEnv(name); }
  std::optional<std::wstring> ExpandEnvironment(const std::wstring& text, std::size_t chars) override {
    return inner_->ExpandEnvironment(text, chars);
  }
  std::wstring UserName() override { return inner_->UserName(); }
  std::optional<std::wstring> AccountNameOfSid(const std::wstring& sid) override {
    return inner_->AccountNameOfSid(sid);
  }
  std::uint64_t TotalMemory() override { return inner_->TotalMemory(); }
  wchar_t DecimalSeparator() override { return inner_->DecimalSeparator(); }
  wchar_t ThousandSeparator() override { return inner_->ThousandSeparator(); }
  bool IsDoubleByteLocale() override { return facts_.doubleByteLocale; }
  std::uint16_t UserUiLanguage() override { return inner_->UserUiLanguage(); }
  std::wstring ShortDateText(const platform::LocalDateTime& time) override { return inner_->ShortDateText(time); }
  std::wstring LongTimeText(const platform::LocalDateTime& time) override { return inner_->LongTimeText(time); }

 private:
  std::shared_ptr<platform::SystemApi> inner_;
  HostFacts facts_;
};

// Keeps the scratch keys and files of parallel test processes apart.
std::wstring UniqueTag() {
  // Shared by every host in the process; the atomic increment lets hosts on several threads get
  // distinct serials, the first being 1.
  static std::atomic<unsigned> serial{0};
  // Drawn once per process, so that two test processes running at once differ in the first part of
  // the tag, e.g. "12345-1" and "67890-1".
  static const unsigned process = std::random_device{}();
  return std::to_wstring(process) + L"-" + std::to_wstring(++serial);
}

}  // namespace

// The store is kept only on the snapshot backend, where the hooks below reach it; the tag is drawn
// once, when the host is created.
struct RegistryTestHost::Backend {
#ifndef _WIN32
  std::shared_ptr<platform::RegistryStore> store;
#endif
  std::wstring tag = UniqueTag();
};

RegistryTestHost::RegistryTestHost(HostFacts facts) : backend_(std::make_unique<Backend>()) {
#ifdef _WIN32
  platform::Platform installed = platform::MakeWin32Platform();
#else
  platform::SnapshotSettings settings;
  // The store is built with the same 64-bit flag that FactsSystem reports.
  settings.system.is64BitWindows = facts.win64;
  platform::SnapshotFacilities facilities = platform::MakeSnapshotFacilities(std::move(settings));
  backend_->store = facilities.store;
  platform::Platform installed = facilities.Platform();
#endif
  // Whichever backend was built, its system facility is replaced by the wrapper before the
  // platform is installed globally.
  installed.system = std::make_shared<FactsSystem>(installed.system, facts);
  platform::Install(installed);
  InitSystemFacts();
  base_ = L"Software\\Kelvara-reg-" + backend_->tag;
  TNefoRegistry reg;
  // Deleting before creating clears a key left over under the same name by an earlier run.
  reg.DeleteKey(base_);
  reg.CreateKey(base_);
}

RegistryTestHost::~RegistryTestHost() {
  TNefoRegistry reg;
  reg.DeleteKey(base_);
}

std::wstring RegistryTestHost::Path(std::wstring_view relative) const {
  // An empty relative path gives the scratch key itself, with no trailing backslash.
  return relative.empty() ? base_ : base_ + L"\\" + std::wstring(relative);
}

std::wstring RegistryTestHost::FullPath(std::wstring_view relative) const {
  return L"HKEY_CURRENT_USER\\" + Path(relative);
}

std::vector<std::uint8_t> RegistryTestHost::RegBytes(std::wstring_view body) const {
  // Each "$" in the body becomes the scratch key's full path, so a body can write "[$\A]"; the
  // header is prepended, and the text is encoded as UTF-16LE with a byte order mark.
  const std::wstring text = L"Windows Registry Editor Version 5.00\r\n" + ReplaceAll(body, L"$", FullPath(L""));
  return EncodeText(text, TextEncoding::Utf16LeBom);
}

void RegistryTestHost::Load(std::wstring_view body) const {
  std::wstring error;
  // ASSERT_TRUE in a void function ends only this call on failure; the calling test goes on.
  ASSERT_TRUE(ImportRegData(RegBytes(body), L"test.reg", error)) << ToUtf8(error);
}

bool RegistryTestHost::HasPrivateRegistry() noexcept {
#ifdef _WIN32
  return false;
#else
  return true;
#endif
}

bool RegistryTestHost::RefuseReads(std::wstring_view relative) const {
#ifdef _WIN32
  (void)relative;
  return false;
#else
  // Returns true only when the store reports 0 for the call.
  return backend_->store->SetReadsRefused(Root(), Path(relative), true) == 0;
#endif
}

bool RegistryTestHost::RefuseWrites(std::wstring_view relative) const {
#ifdef _WIN32
  (void)relative;
  return false;
#else
  return backend_->store->SetWritesRefused(Root(), Path(relative), true) == 0;
#endif
}

bool RegistryTestHost::FailWritesAfter(unsigned writes, long code) const {
#ifdef _WIN32
  (void)writes;
  (void)code;
  return false;
#else
  // Writes beyond the given count fail with the given code; the store counts them, not this host.
  backend_->store->FailWritesAfter(writes, code);
  return true;
#endif
}

std::wstring RegistryTestHost::TempFile(std::wstring_view name) const {
  platform::HostFilesApi& files = platform::HostFiles();
  // Only builds the name, e.g. "<temp>/kelvara-reg-12345-1-good.reg"; nothing is created here.
  return files.TempFolder() + files.Separator() + L"kelvara-reg-" + backend_->tag + L"-" + std::wstring(name);
}

}  // namespace kelvara::test
