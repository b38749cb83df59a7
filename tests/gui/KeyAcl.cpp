// kelvara-key-acl: gives a registry key an access list for the GUI checks
// under Wine, whose registry honours key security.
//
//   deny-values ROOT\PATH   everyone may read the key, nobody may set or
//                           delete its values
//   allow-all ROOT\PATH     everyone may do everything
// ROOT is HKCU or HKLM. The 64-bit view. Exits 0 when the list was set,
// else 1 with the reason on one line.
#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <memory>
#include <string>
#include <type_traits>

namespace {

int Fail(const char* what, LSTATUS code) {
  std::printf("%s (error %ld)\n", what, static_cast<long>(code));
  return 1;
}

struct KeyCloser {
  void operator()(HKEY key) const { ::RegCloseKey(key); }
};
struct LocalFreer {
  void operator()(void* memory) const { ::LocalFree(memory); }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::printf("usage: kelvara-key-acl deny-values|allow-all HKCU\\PATH|HKLM\\PATH\n");
    return 2;
  }
  const std::wstring command = argv[1];
  const std::wstring path = argv[2];
  const std::size_t slash = path.find(L'\\');
  const std::wstring rootName = path.substr(0, slash);
  const HKEY root = rootName == L"HKCU" ? HKEY_CURRENT_USER : rootName == L"HKLM" ? HKEY_LOCAL_MACHINE : nullptr;
  if (root == nullptr || slash == std::wstring::npos) return Fail("the root is neither HKCU nor HKLM", 0);
  // KA is every key right; 0x2 KEY_SET_VALUE, which removing a value needs too.
  const wchar_t* sddl = command == L"deny-values" ? L"D:(D;;0x2;;;WD)(A;;KA;;;WD)"
                        : command == L"allow-all" ? L"D:(A;;KA;;;WD)"
                                                  : nullptr;
  if (sddl == nullptr) return Fail("unknown command", 0);
  PSECURITY_DESCRIPTOR raw = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &raw, nullptr)) {
    return Fail("the access list cannot be built", static_cast<LSTATUS>(::GetLastError()));
  }
  const std::unique_ptr<void, LocalFreer> descriptor(raw);
  HKEY opened = nullptr;
  LSTATUS code = ::RegOpenKeyExW(root, path.c_str() + slash + 1, 0, WRITE_DAC | KEY_WOW64_64KEY, &opened);
  if (code != ERROR_SUCCESS) return Fail("the key cannot be opened", code);
  const std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser> key(opened);
  code = ::RegSetKeySecurity(key.get(), DACL_SECURITY_INFORMATION, descriptor.get());
  return code == ERROR_SUCCESS ? 0 : Fail("the key's access list cannot be set", code);
}
