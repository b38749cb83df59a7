/*
 * Implements the registry API over a shared RegistryStore. Every call resolves its key first: a
 * predefined root is turned into a canonical path and looked up afresh, while an opened handle is
 * found in handles_, which keeps the path, key reference and rights fixed at open time. Readers
 * take the store's shared lock and writers its exclusive one before resolving; handles_ has its
 * own mutex because handles are added under a shared store lock. Each handle pins its key, and the
 * merged machine key, until CloseKey or destruction, so deleted keys linger until unpinned.
 */
#include "platform/snapshot/SnapshotRegistry.h"

#include <algorithm>

#include "platform/Text.h"
#include "platform/snapshot/SystemMessages.h"

namespace kelvara::platform {
namespace {

// Generic and maximum-allowed bits of an access mask; RequestedRights replaces them with key
// rights.
constexpr std::uint32_t kGenericRead = 0x80000000u;
constexpr std::uint32_t kGenericWrite = 0x40000000u;
constexpr std::uint32_t kGenericExecute = 0x20000000u;
constexpr std::uint32_t kGenericAll = 0x10000000u;
constexpr std::uint32_t kMaximumAllowed = 0x02000000u;
constexpr std::uint32_t kKeyWrite = 0x20006u;

// The specific rights an access mask asks for (generic rights mapped as
// Windows maps them for keys, view bits dropped).
std::uint32_t RequestedRights(std::uint32_t access) {
  // View and generic bits are stripped first so only specific key rights remain, then each generic
  // bit adds its key set; for example a generic read with the 32-bit view bit gives just kKeyRead.
  std::uint32_t rights =
      access & ~(kKeyWow64Res | kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | kMaximumAllowed);
  if ((access & (kGenericRead | kGenericExecute)) != 0) rights |= kKeyRead;
  if ((access & kGenericWrite) != 0) rights |= kKeyWrite;
  // MAXIMUM_ALLOWED asks for every right; GrantRights may cut it back to reading.
  if ((access & (kGenericAll | kMaximumAllowed)) != 0) rights |= kKeyAllAccess;
  return rights;
}

// The rights a handle to `node` gets, or code 5.
long GrantRights(const KeyRef& ref, std::uint32_t access, std::uint32_t& granted) {
  const KeyNode& node = *ref.node;
  // A key with reads refused cannot be opened at all, whatever is asked.
  if (node.Has(KeyNode::kReadsRefused)) return kErrorAccessDenied;
  granted = RequestedRights(access);
  // With writes refused, any right beyond kKeyRead fails with code 5 unless MAXIMUM_ALLOWED was
  // asked for, in which case the handle opens with read rights only. For example, KEY_ALL_ACCESS
  // fails, while MAXIMUM_ALLOWED opens read-only.
  if (node.Has(KeyNode::kWritesRefused) && (granted & ~kKeyRead) != 0) {
    if ((access & kMaximumAllowed) == 0) return kErrorAccessDenied;
    granted &= kKeyRead;
  }
  return kErrorSuccess;
}

// Checked on the key at each write, not only at open, so a knob set after a handle was opened
// still refuses. A key with reads refused refuses writes too.
bool WritesRefused(const KeyNode& node) {
  return node.Has(KeyNode::kReadsRefused) || node.Has(KeyNode::kWritesRefused);
}

// Narrows sizes to the 32-bit fields of RegKeyStats.
std::uint32_t Count(std::size_t n) { return static_cast<std::uint32_t>(n); }

}  // namespace

SnapshotRegistry::SnapshotRegistry(std::shared_ptr<RegistryStore> store) : store_(std::move(store)) {}

// Drops the pins of handles never closed, so the store can free deleted keys they held.
SnapshotRegistry::~SnapshotRegistry() {
  for (auto& [handle, opened] : handles_) {
    opened->ref.node->Unpin();
    if (opened->ref.merged != nullptr) opened->ref.merged->Unpin();
  }
}

long SnapshotRegistry::Resolve(HKey key, Target& target) {
  // Predefined roots have no table entry. Their path is rebuilt and looked up on each call with
  // all rights, so a root created or unloaded later is seen at once.
  if (UniqueKey::IsPredefined(key)) {
    std::optional<KeyPath> path = PredefinedRootPath(key, store_->UserSid());
    // A predefined key that PredefinedRootPath does not map gives invalid-handle.
    if (!path) return kErrorInvalidHandle;
    store_->Canonicalize(*path, false);
    target.path = std::move(*path);
    target.ref = store_->Find(target.path);
    target.rights = kKeyAllAccess;
    // HKEY_CLASSES_ROOT uses a registry-wide listing cache, since a predefined root has no
    // OpenedKey to hold one.
    target.listing = key == kHkeyClassesRoot ? &classesRootListing_ : nullptr;
    // A missing root key gives not-found; OpenOrCreate lets CreateKey go on from there.
    return target.ref ? kErrorSuccess : kErrorFileNotFound;
  }
  {
    std::lock_guard lock(handlesMutex_);
    auto it = handles_.find(key);
    if (it == handles_.end()) return kErrorInvalidHandle;
    // The shared_ptr copy keeps the OpenedKey, and the listing used below, alive even if another
    // thread closes the handle meanwhile.
    target.opened = it->second;
  }
  target.path = target.opened->path;
  target.ref = target.opened->ref;
  target.rights = target.opened->rights;
  target.listing = &target.opened->listing;
  // A handle to a key deleted after it was opened still resolves its target, but the call gets
  // kErrorKeyDeleted.
  return target.ref.node->Has(KeyNode::kDeleted) ? kErrorKeyDeleted : kErrorSuccess;
}

long SnapshotRegistry::PathBelow(const Target& parent, const std::wstring& subKey, std::uint32_t access,
                                 KeyPath& path) const {
  // Asking for both views at once is an invalid parameter.
  if ((access & kKeyWow64Res) == kKeyWow64Res) return kErrorInvalidParameter;
  path = parent.path;
  // The sub-key's parts are appended to the parent's canonical path; a sub-key SplitSubKey rejects
  // gives the bad-pathname code.
  if (!SplitSubKey(subKey, path.parts)) return kErrorBadPathname;
  // An empty sub-key names the parent itself, whatever the view.
  if (path.parts.size() != parent.path.parts.size()) store_->Canonicalize(path, (access & kKeyWow64_32Key) != 0);
  return kErrorSuccess;
}

HKey SnapshotRegistry::AddHandle(KeyPath path, KeyRef ref, std::uint32_t rights) {
  // The keys are pinned only once the handle is in the table, so a failed
  // allocation leaves no key pinned for good.
  store_->ConsumeAllocation();
  auto opened = std::make_shared<OpenedKey>();
  opened->path = std::move(path);
  opened->ref = ref;
  opened->rights = rights;
  std::lock_guard lock(handlesMutex_);
  HKey handle = nextHandle_;
  handles_.emplace(handle, std::move(opened));
  nextHandle_ += 4;
  // Handle values step by 4 and skip the range of the predefined keys, so Resolve and CloseKey
  // never take a handle for a root.
  if (UniqueKey::IsPredefined(nextHandle_)) nextHandle_ = 0x80000010u;
  ref.node->Pin();
  if (ref.merged != nullptr) ref.merged->Pin();
  return handle;
}

long SnapshotRegistry::OpenOrCreate(HKey parent, const std::wstring& subKey, std::uint32_t access, HKey& result,
                                    bool create) {
  // Cleared first, so every failure leaves result at 0.
  result = 0;
  // Open takes the shared lock and create the exclusive one, leaving the other lock object empty;
  // the exclusive lock also lets the store free unpinned deleted keys.
  auto shared = create ? std::shared_lock<std::shared_mutex>() : store_->LockShared();
  auto exclusive = create ? store_->LockExclusive() : std::unique_lock<std::shared_mutex>();
  Target base;
  long code = Resolve(parent, base);
  // Creating below a predefined root whose key is missing creates it.
  if (code == kErrorFileNotFound && create && UniqueKey::IsPredefined(parent)) code = kErrorSuccess;
  if (code != kErrorSuccess) return code;
  KeyPath path;
  if ((code = PathBelow(base, subKey, access, path)) != kErrorSuccess) return code;
  KeyRef ref;
  if (create) {
    // Missing keys are created before rights are checked, so a create that GrantRights then
    // refuses still leaves the key in place.
    if ((code = store_->Create(path, ref)) != kErrorSuccess) return code;
  } else if (!(ref = store_->Find(path))) {
    return kErrorFileNotFound;
  }
  std::uint32_t rights = 0;
  // A key with reads refused gives code 5 even to CreateKey.
  if ((code = GrantRights(ref, access, rights)) != kErrorSuccess) return code;
  // AddHandle may throw std::bad_alloc when the allocation knob fires; the store lock is then
  // released by unwinding.
  result = AddHandle(std::move(path), ref, rights);
  return kErrorSuccess;
}

long SnapshotRegistry::OpenKey(HKey parent, const std::wstring& subKey, std::uint32_t access, HKey& result) {
  return OpenOrCreate(parent, subKey, access, result, false);
}

long SnapshotRegistry::CreateKey(HKey parent, const std::wstring& subKey, std::uint32_t access, HKey& result) {
  return OpenOrCreate(parent, subKey, access, result, true);
}

long SnapshotRegistry::CloseKey(HKey key) {
  // Closing a predefined root succeeds and does nothing.
  if (UniqueKey::IsPredefined(key)) return kErrorSuccess;
  std::shared_ptr<OpenedKey> opened;
  {
    std::lock_guard lock(handlesMutex_);
    auto it = handles_.find(key);
    if (it == handles_.end()) return kErrorInvalidHandle;
    // The entry leaves the table under its lock; the pins are dropped afterwards, outside that
    // lock.
    opened = std::move(it->second);
    handles_.erase(it);
  }
  // Deleted keys are freed by the store's next writer once unpinned.
  opened->ref.node->Unpin();
  if (opened->ref.merged != nullptr) opened->ref.merged->Unpin();
  return kErrorSuccess;
}

// Flushing only checks that the key still resolves, since the store lives in memory.
long SnapshotRegistry::FlushKey(HKey key) {
  auto lock = store_->LockShared();
  Target target;
  return Resolve(key, target);
}

long SnapshotRegistry::DeleteKey(HKey parent, const std::wstring& subKey, std::uint32_t viewAccess) {
  auto lock = store_->LockExclusive();
  Target base;
  long code = Resolve(parent, base);
  if (code != kErrorSuccess) return code;
  KeyPath path;
  // Only the view bits of viewAccess are passed on; Delete refuses a key that has sub-keys.
  if ((code = PathBelow(base, subKey, viewAccess & kKeyWow64Res, path)) != kErrorSuccess) return code;
  return store_->Delete(path);
}

long SnapshotRegistry::DeleteValue(HKey key, const std::wstring& name) {
  auto lock = store_->LockExclusive();
  Target target;
  if (const long code = Resolve(key, target); code != kErrorSuccess) return code;
  // Rights come first, then the value's presence, then the fault knob, so a refused or missing
  // value uses up none of the allowed writes.
  if ((target.rights & kKeySetValue) == 0 || WritesRefused(*target.ref.node)) return kErrorAccessDenied;
  const std::u16string valueName = ToUtf16(name);
  if (target.ref.node->FindValue(valueName) == nullptr) return kErrorFileNotFound;
  if (const long code = store_->ConsumeWrite(); code != kErrorSuccess) return code;
  target.ref.node->RemoveValue(valueName);
  // A non-structural touch moves only the last-write time; the generation stays.
  store_->Touch(*target.ref.node, false);
  return kErrorSuccess;
}

// Builds the union of the user's and the machine's sub-keys in one merge pass that relies on both
// child lists being in CompareNames order, and caches it until the store's generation changes.
const std::vector<const KeyNode*>& SnapshotRegistry::MergedChildren(const Target& target) const {
  MergedListing& listing = *target.listing;
  // The listing has its own mutex because many readers hold the store's shared lock together and
  // the classes-root listing is shared by all of them.
  std::lock_guard lock(listing.mutex);
  if (listing.built && listing.generation == store_->Generation()) return listing.children;
  const KeyNode& first = *target.ref.node;
  const KeyNode& second = *target.ref.merged;
  listing.children.clear();
  listing.children.reserve(first.ChildCount() + second.ChildCount());
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < first.ChildCount() || j < second.ChildCount()) {
    if (j == second.ChildCount()) {
      listing.children.push_back(&first.ChildAt(i++));
    } else if (i == first.ChildCount()) {
      listing.children.push_back(&second.ChildAt(j++));
    } else {
      const int order = CompareNames(first.ChildAt(i).Name(), second.ChildAt(j).Name());
      // On equal names the user's key wins and both sides advance, so the name appears once; user
      // {A, C} and machine {B, C} give A, B, C, with C taken from the user.
      listing.children.push_back(order <= 0 ? &first.ChildAt(i) : &second.ChildAt(j));
      if (order <= 0) ++i;
      if (order >= 0) ++j;
    }
  }
  // The generation can change only under the exclusive lock, so the value read here matches the
  // lists just merged.
  listing.generation = store_->Generation();
  listing.built = true;
  return listing.children;
}

long SnapshotRegistry::QueryInfoKey(HKey key, RegKeyStats& stats) {
  stats = RegKeyStats{};
  auto lock = store_->LockShared();
  Target target;
  if (const long code = Resolve(key, target); code != kErrorSuccess) return code;
  // Needs the query-value right, not the enumerate right.
  if ((target.rights & kKeyQueryValue) == 0) return kErrorAccessDenied;
  const KeyNode& node = *target.ref.node;
  auto countChild = [&stats](const KeyNode& child) {
    ++stats.subKeys;
    stats.maxSubKeyLen = std::max(stats.maxSubKeyLen, Count(child.Name().size()));
  };
  // Sub-keys are counted from the merged listing when a machine key is merged in, but values come
  // from node alone.
  if (target.ref.merged != nullptr) {
    for (const KeyNode* child : MergedChildren(target)) countChild(*child);
  } else {
    for (std::size_t i = 0; i < node.ChildCount(); ++i) countChild(node.ChildAt(i));
  }
  for (std::size_t i = 0; i < node.ValueCount(); ++i) {
    const ValueEntry& value = node.ValueAt(i);
    ++stats.values;
    stats.maxValueNameLen = std::max(stats.maxValueNameLen, Count(value.Name().size()));
    // maxValueLen is in bytes of data, while the name lengths count UTF-16 units.
    stats.maxValueLen = std::max(stats.maxValueLen, value.Size());
  }
  stats.lastWriteTime = node.LastWriteTime();
  return kErrorSuccess;
}

long SnapshotRegistry::EnumKey(HKey key, std::uint32_t index, std::wstring& name) {
  auto lock = store_->LockShared();
  Target target;
  if (const long code = Resolve(key, target); code != kErrorSuccess) return code;
  if ((target.rights & kKeyEnumerateSubKeys) == 0) return kErrorAccessDenied;
  const KeyNode* child = nullptr;
  if (target.ref.merged != nullptr) {
    const auto& children = MergedChildren(target);
    // An index past the end gives kErrorNoMoreItems, which ends an enumeration loop.
    if (index < children.size()) child = children[index];
  } else if (index < target.ref.node->ChildCount()) {
    child = &target.ref.node->ChildAt(index);
  }
  if (child == nullptr) return kErrorNoMoreItems;
  name = FromUtf16(child->Name());
  return kErrorSuccess;
}

long SnapshotRegistry::EnumValue(HKey key, std::uint32_t index, std::wstring& name) {
  auto lock = store_->LockShared();
  Target target;
  if (const long code = Resolve(key, target); code != kErrorSuccess) return code;
  if ((target.rights & kKeyQueryValue) == 0) return kErrorAccessDenied;
  // Values are never merged; they are read from node only.
  if (index >= target.ref.node->ValueCount()) return kErrorNoMoreItems;
  name = FromUtf16(target.ref.node->ValueAt(index).Name());
  return kErrorSuccess;
}

long SnapshotRegistry::QueryValue(HKey key, const std::wstring& name, std::uint32_t& type,
                                  std::vector<std::uint8_t>* data, std::uint32_t& size) {
  auto lock = store_->LockShared();
  Target target;
  if (const long code = Resolve(key, target); code != kErrorSuccess) return code;
  if ((target.rights & kKeyQueryValue) == 0) return kErrorAccessDenied;
  const ValueEntry* value = target.ref.node->FindValue(ToUtf16(name));
  if (value == nullptr) return kErrorFileNotFound;
  type = value->Type();
  // Without a buffer, only type and size are reported.
  if (data != nullptr) {
    // With a buffer, `size` is its capacity, as for RegQueryValueExW.
    if (value->Size() > size) {
      data->clear();
      size = value->Size();
      return kErrorMoreData;
    }
    data->assign(value->Data(), value->Data() + value->Size());
  }
  size = value->Size();
  return kErrorSuccess;
}

long SnapshotRegistry::SetValue(HKey key, const std::wstring& name, std::uint32_t type, const std::uint8_t* data,
                                std::uint32_t size) {
  // Null data is allowed only for an empty value, and is checked before locking.
  if (data == nullptr && size != 0) return kErrorInvalidParameter;
  auto lock = store_->LockExclusive();
  Target target;
  if (const long code = Resolve(key, target); code != kErrorSuccess) return code;
  if ((target.rights & kKeySetValue) == 0 || WritesRefused(*target.ref.node)) return kErrorAccessDenied;
  // The fault knob is consumed only after every access check has passed, as the store requires.
  if (const long code = store_->ConsumeWrite(); code != kErrorSuccess) return code;
  target.ref.node->SetValue(ToUtf16(name), type, data, size);
  store_->Touch(*target.ref.node, false);
  return kErrorSuccess;
}

// Hive files on disk cannot be saved, restored or replaced; these give kErrorNotSupported.
long SnapshotRegistry::SaveKey(HKey, const std::wstring&) { return kErrorNotSupported; }

long SnapshotRegistry::RestoreKey(HKey, const std::wstring&) { return kErrorNotSupported; }

long SnapshotRegistry::ReplaceKey(HKey, const std::wstring&, const std::wstring&, const std::wstring&) {
  return kErrorNotSupported;
}

long SnapshotRegistry::ConnectRegistry(const std::wstring&, HKey, HKey& result) {
  // Cleared so the caller never keeps a stale handle.
  result = 0;
  return kErrorNotSupported;
}

namespace {

// A hive is mounted as a direct sub-key of HKEY_USERS or HKEY_LOCAL_MACHINE.
long HiveMountPoint(HKey root, const std::wstring& subKey, KeyBase& base, std::u16string& name) {
  // Only HKEY_USERS and HKEY_LOCAL_MACHINE take hives, and only one level below them: "A" is
  // accepted, "A\\B" is an invalid parameter.
  if (root != kHkeyUsers && root != kHkeyLocalMachine) return kErrorInvalidParameter;
  std::vector<std::u16string> parts;
  if (!SplitSubKey(subKey, parts) || parts.size() != 1) return kErrorInvalidParameter;
  base = root == kHkeyUsers ? KeyBase::Users : KeyBase::Machine;
  name = std::move(parts.front());
  return kErrorSuccess;
}

}  // namespace

long SnapshotRegistry::LoadKey(HKey root, const std::wstring& subKey, const std::wstring& fileName) {
  KeyBase base{};
  std::u16string name;
  // The mount point is checked before locking, so a bad request never waits for the exclusive
  // lock.
  if (const long code = HiveMountPoint(root, subKey, base, name); code != kErrorSuccess) return code;
  auto lock = store_->LockExclusive();
  // The store finds the hive registered under fileName and mounts it as the sub-key name.
  return store_->Load(base, name, fileName);
}

long SnapshotRegistry::UnLoadKey(HKey root, const std::wstring& subKey) {
  KeyBase base{};
  std::u16string name;
  if (const long code = HiveMountPoint(root, subKey, base, name); code != kErrorSuccess) return code;
  auto lock = store_->LockExclusive();
  return store_->Unload(base, name);
}

// Message text comes from SystemMessageText and does not depend on the store.
std::wstring SnapshotRegistry::ErrorMessage(long code) { return SystemMessageText(code); }

}  // namespace kelvara::platform
