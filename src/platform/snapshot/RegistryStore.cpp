/*
 * Keeps an in-memory registry as two key trees, one for the machine and one for users, behind a
 * shared mutex, and implements key creation, deletion, hive loading and unloading, and test fault
 * injection on them. Paths under the classes base use a merged view: the user's Software\Classes
 * below the user's SID is layered over the machine's SOFTWARE\Classes, and Find and CreateClasses
 * return the user node first with the machine node as merged. Deleted keys that are still pinned
 * wait in deleted_ until LockExclusive finds them unpinned. Key creation and deletion pass through
 * ConsumeWrite, and structural changes raise generation_.
 */
#include "platform/snapshot/RegistryStore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <utility>

namespace kelvara::platform {

// Counts 100-nanosecond ticks since 1601, the FILETIME scale: nanoseconds since 1970 are divided
// by 100 and the 1970 offset is added. One second after the Unix epoch gives the constant plus
// 10,000,000.
std::uint64_t FileTimeNow() {
  constexpr std::uint64_t kUnixEpochAsFileTime = 116444736000000000ull;
  const auto since1970 = std::chrono::system_clock::now().time_since_epoch();
  const auto ticks = std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100;
  return kUnixEpochAsFileTime + static_cast<std::uint64_t>(ticks);
}

namespace {

// Where the two halves of the merged classes view live.
const std::vector<std::u16string>& MachineClassesPrefix() {
  // Built once on first use; C++ makes this initialisation thread-safe.
  static const std::vector<std::u16string> prefix{u"SOFTWARE", u"Classes"};
  return prefix;
}

// A null start, or any missing part, gives null; an empty parts list returns the start node
// itself.
KeyNode* Walk(KeyNode* node, const std::vector<std::u16string>& parts) {
  for (const std::u16string& part : parts) {
    if (node == nullptr) return nullptr;
    node = node->FindChild(part);
  }
  return node;
}

// Either flag blocks both creating children and deleting the key.
bool Refused(const KeyNode& node) { return node.Has(KeyNode::kReadsRefused) || node.Has(KeyNode::kWritesRefused); }

}  // namespace

RegistryStore::RegistryStore(const std::wstring& userSid, bool is64BitWindows)
    : userSid_(ToUtf16(userSid)),
      is64_(is64BitWindows),
      machine_(std::make_unique<KeyNode>(u"MACHINE")),
      users_(std::make_unique<KeyNode>(u"USER")) {}

RegistryStore::~RegistryStore() = default;

// Each time the exclusive lock is taken, while it is held, deleted keys that are no longer pinned
// are freed.
std::unique_lock<std::shared_mutex> RegistryStore::LockExclusive() {
  std::unique_lock lock(mutex_);
  std::erase_if(deleted_, [](const std::unique_ptr<KeyNode>& node) { return !node->IsPinned(); });
  return lock;
}

// Any base other than Users gives the machine tree; Find and Create route Classes elsewhere before
// calling this.
KeyNode& RegistryStore::BaseRoot(KeyBase base) const { return base == KeyBase::Users ? *users_ : *machine_; }

// Reads SYSTEM\Select\Current as a 4-byte number. A missing value, a value of another size, or
// zero gives 1; a stored 2 gives 2.
std::uint32_t RegistryStore::CurrentControlSet() const {
  const KeyNode* select = Walk(machine_.get(), {u"SYSTEM", u"Select"});
  const ValueEntry* current = select != nullptr ? select->FindValue(u"Current") : nullptr;
  std::uint32_t number = 0;
  if (current != nullptr && current->Size() == sizeof number) std::memcpy(&number, current->Data(), sizeof number);
  return number != 0 ? number : 1;
}

// Links are resolved first, with the current control set only for paths that use it. The 32-bit
// view mapping runs only when it is asked for and the store models 64-bit Windows.
void RegistryStore::Canonicalize(KeyPath& path, bool view32) const {
  ResolveLinks(path, UsesCurrentControlSet(path) ? CurrentControlSet() : 1);
  if (view32 && is64_) MapTo32BitView(path);
}

// For classes paths, a key present on the user side wins and carries the machine node (possibly
// null) as merged; otherwise the machine node, possibly null, is returned alone.
KeyRef RegistryStore::Find(const KeyPath& path) const {
  if (path.base != KeyBase::Classes) return KeyRef{Walk(&BaseRoot(path.base), path.parts), nullptr};
  KeyNode* user = Walk(Walk(users_.get(), {userSid_, u"Software", u"Classes"}), path.parts);
  KeyNode* machine = Walk(Walk(machine_.get(), MachineClassesPrefix()), path.parts);
  if (user != nullptr) return KeyRef{user, machine};
  return KeyRef{machine, nullptr};
}

// The compare-exchange loop decrements the counter without a lock, and a failed exchange reloads
// left. At zero it throws bad_alloc without decrementing, so every later call throws until
// ClearAllocationFault.
void RegistryStore::ConsumeAllocation() {
  if (!allocationFaultArmed_.load()) return;
  std::uint32_t left = allocationsLeft_.load();
  do {
    if (left == 0) throw std::bad_alloc();
  } while (!allocationsLeft_.compare_exchange_weak(left, left - 1));
}

// After FailWritesAfter(2, code), two writes succeed and the third and every later one return
// code, because writesLeft_ stays at zero until ClearWriteFault.
long RegistryStore::ConsumeWrite() {
  if (!faultArmed_) return kErrorSuccess;
  if (writesLeft_ == 0) return faultCode_;
  --writesLeft_;
  return kErrorSuccess;
}

// Only structural changes (keys added or removed) raise generation_; the timestamp is set either
// way.
void RegistryStore::Touch(KeyNode& node, bool structural) {
  node.SetLastWriteTime(FileTimeNow());
  if (structural) ++generation_;
}

// An existing child is returned as success without checking refusal or using up a write; only a
// real creation costs one. Each new key raises generation_ once, through the child's Touch.
long RegistryStore::CreateChild(KeyNode& parent, std::u16string_view name, KeyNode*& child) {
  child = parent.FindChild(name);
  if (child != nullptr) return kErrorSuccess;
  if (Refused(parent)) return kErrorAccessDenied;
  if (const long code = ConsumeWrite(); code != kErrorSuccess) return code;
  child = &parent.AddChild(name);
  Touch(*child, true);
  Touch(parent, false);
  return kErrorSuccess;
}

// Creates parts from index first on. On failure, keys already made stay in place and result is
// left unchanged.
long RegistryStore::CreateAlong(KeyNode& from, const std::vector<std::u16string>& parts, std::size_t first,
                                KeyNode*& result) {
  KeyNode* node = &from;
  for (std::size_t i = first; i < parts.size(); ++i) {
    if (const long code = CreateChild(*node, parts[i], node); code != kErrorSuccess) return code;
  }
  result = node;
  return kErrorSuccess;
}

long RegistryStore::Create(const KeyPath& path, KeyRef& result) {
  if (path.base == KeyBase::Classes) return CreateClasses(path, result);
  KeyNode* node = nullptr;
  const long code = CreateAlong(BaseRoot(path.base), path.parts, 0, node);
  if (code == kErrorSuccess) result = KeyRef{node, nullptr};
  return code;
}

// New classes keys go where their parent is: below the user's classes
// when the parent key exists there, else below the machine's. Keys
// directly under the classes root always go to the machine's.
long RegistryStore::CreateClasses(const KeyPath& path, KeyRef& result) {
  KeyNode* user = Walk(users_.get(), {userSid_, u"Software", u"Classes"});
  KeyNode* machine = Walk(machine_.get(), MachineClassesPrefix());
  // Walks both sides in step. For {".txt"} missing on both sides, i is 0, so it is created under
  // the machine. For {".txt","shell"} with ".txt" only on the user side, "shell" is created under
  // the user; with ".txt" only on the machine side, user becomes null and "shell" goes to the
  // machine.
  for (std::size_t i = 0; i < path.parts.size(); ++i) {
    const std::u16string& part = path.parts[i];
    KeyNode* nextUser = user != nullptr ? user->FindChild(part) : nullptr;
    KeyNode* nextMachine = machine != nullptr ? machine->FindChild(part) : nullptr;
    if (nextUser == nullptr && nextMachine == nullptr) {
      long code = kErrorSuccess;
      if (user != nullptr && i > 0) {
        code = CreateChild(*user, part, nextUser);
      } else {
        // machine can be null here only at the first part, when SOFTWARE\Classes itself is
        // missing; the prefix is then built.
        if (machine == nullptr) code = CreateAlong(*machine_, MachineClassesPrefix(), 0, machine);
        if (code == kErrorSuccess) code = CreateChild(*machine, part, nextMachine);
      }
      if (code != kErrorSuccess) return code;
    }
    // A side that lacks the key becomes null and stays null, so later keys follow the side that
    // holds their parent.
    user = nextUser;
    machine = nextMachine;
  }
  if (user == nullptr && machine == nullptr) {
    // The classes root itself, missing on both sides: the machine's.
    if (const long code = CreateAlong(*machine_, MachineClassesPrefix(), 0, machine); code != kErrorSuccess) {
      return code;
    }
  }
  result = user != nullptr ? KeyRef{user, machine} : KeyRef{machine, nullptr};
  return kErrorSuccess;
}

// Requires non-empty parts. The user side is searched first, then the merged machine side; when
// neither has the target, parent stays the first parent found.
void RegistryStore::FindForDelete(const KeyPath& path, KeyNode*& parent, KeyNode*& target) const {
  KeyPath parentPath{path.base, {path.parts.begin(), path.parts.end() - 1}};
  const KeyRef parentRef = Find(parentPath);
  const std::u16string& name = path.parts.back();
  parent = parentRef.node;
  target = parent != nullptr ? parent->FindChild(name) : nullptr;
  if (target == nullptr && parentRef.merged != nullptr) {
    parent = parentRef.merged;
    target = parent->FindChild(name);
  }
}

// Only leaf keys can be removed: the root, refused keys, hive roots and keys with children are
// rejected before a write is used up. A pinned key stays alive in deleted_ with kDeleted set; an
// unpinned one is freed on return.
long RegistryStore::Delete(const KeyPath& path) {
  if (path.parts.empty()) return kErrorAccessDenied;
  KeyNode* parent = nullptr;
  KeyNode* target = nullptr;
  FindForDelete(path, parent, target);
  if (target == nullptr) return kErrorFileNotFound;
  if (Refused(*target) || target->Has(KeyNode::kHiveRoot) || target->ChildCount() != 0) return kErrorAccessDenied;
  if (const long code = ConsumeWrite(); code != kErrorSuccess) return code;
  std::unique_ptr<KeyNode> removed = parent->TakeChild(*target);
  Touch(*parent, true);
  if (removed->IsPinned()) {
    removed->Set(KeyNode::kDeleted, true);
    deleted_.push_back(std::move(removed));
  }
  return kErrorSuccess;
}

// While mounted, the hive entry's tree is empty and mounted points at the adopted key; Unload
// moves the tree back. kHiveRoot makes Delete and DetachTree refuse the key.
long RegistryStore::Load(KeyBase base, const std::u16string& name, const std::wstring& fileName) {
  auto hive = hives_.find(fileName);
  if (hive == hives_.end()) return kErrorFileNotFound;
  if (hive->second.mounted != nullptr) return kErrorSharingViolation;
  KeyNode& root = BaseRoot(base);
  if (root.FindChild(name) != nullptr) return kErrorAlreadyExists;
  std::unique_ptr<KeyNode> tree = std::move(hive->second.tree);
  tree->Rename(name);
  tree->Set(KeyNode::kHiveRoot, true);
  hive->second.mounted = &root.AdoptChild(std::move(tree));
  Touch(root, true);
  return kErrorSuccess;
}

// A pinned key anywhere below blocks the unload. A hive root without a matching registered file is
// still removed and freed on return.
long RegistryStore::Unload(KeyBase base, const std::u16string& name) {
  KeyNode& root = BaseRoot(base);
  KeyNode* key = root.FindChild(name);
  if (key == nullptr) return kErrorFileNotFound;
  if (!key->Has(KeyNode::kHiveRoot)) return kErrorInvalidParameter;
  if (key->IsTreePinned()) return kErrorAccessDenied;
  auto hive =
      std::find_if(hives_.begin(), hives_.end(), [key](const auto& entry) { return entry.second.mounted == key; });
  std::unique_ptr<KeyNode> tree = root.TakeChild(*key);
  tree->Set(KeyNode::kHiveRoot, false);
  Touch(root, true);
  if (hive != hives_.end()) {
    hive->second.tree = std::move(tree);
    hive->second.mounted = nullptr;
  }
  return kErrorSuccess;
}

long RegistryStore::AdoptTrees(StoreBuilder& built) {
  std::unique_ptr<KeyNode> machine;
  std::unique_ptr<KeyNode> users;
  // Finish runs before the lock is taken, so building does not block readers.
  built.Finish(machine, users);
  std::unique_ptr<KeyNode> oldMachine;
  std::unique_ptr<KeyNode> oldUsers;
  {
    auto lock = LockExclusive();
    // If either current tree has a pinned key, nothing changes and the new trees are freed on
    // return.
    if (machine_->IsTreePinned() || users_->IsTreePinned()) return kErrorAccessDenied;
    oldMachine = std::exchange(machine_, std::move(machine));
    oldUsers = std::exchange(users_, std::move(users));
    ++generation_;
  }
  // The old trees are freed outside the lock.
  return kErrorSuccess;
}

long RegistryStore::SetFlag(HKey root, const std::wstring& subKey, KeyNode::Flag flag, bool on) {
  // An unknown root or a subkey that cannot be split gives an invalid parameter; the flag is set
  // on both sides of a merged classes key.
  std::optional<KeyPath> path = PredefinedRootPath(root, userSid_);
  if (!path || !SplitSubKey(subKey, path->parts)) return kErrorInvalidParameter;
  auto lock = LockExclusive();
  Canonicalize(*path, false);
  const KeyRef key = Find(*path);
  if (!key) return kErrorFileNotFound;
  key.node->Set(flag, on);
  if (key.merged != nullptr) key.merged->Set(flag, on);
  return kErrorSuccess;
}

long RegistryStore::SetReadsRefused(HKey root, const std::wstring& subKey, bool refused) {
  return SetFlag(root, subKey, KeyNode::kReadsRefused, refused);
}

long RegistryStore::SetWritesRefused(HKey root, const std::wstring& subKey, bool refused) {
  return SetFlag(root, subKey, KeyNode::kWritesRefused, refused);
}

void RegistryStore::FailWritesAfter(std::uint32_t successfulWrites, long code) {
  auto lock = LockExclusive();
  faultArmed_ = true;
  writesLeft_ = successfulWrites;
  faultCode_ = code;
}

void RegistryStore::FailAllocationsAfter(std::uint32_t successfulOpens) {
  // The count is stored before arming, so a ConsumeAllocation that sees the fault armed also sees
  // the new count.
  allocationsLeft_ = successfulOpens;
  allocationFaultArmed_ = true;
}

void RegistryStore::ClearAllocationFault() { allocationFaultArmed_ = false; }

void RegistryStore::ClearWriteFault() {
  auto lock = LockExclusive();
  faultArmed_ = false;
}

long RegistryStore::RegisterHiveFile(const std::wstring& fileName, std::unique_ptr<KeyNode> tree) {
  auto lock = LockExclusive();
  // A file not mounted yet gets its tree replaced; a null tree becomes an empty key.
  HiveFile& hive = hives_[fileName];
  if (hive.mounted != nullptr) return kErrorSharingViolation;
  hive.tree = tree ? std::move(tree) : std::make_unique<KeyNode>(u"");
  return kErrorSuccess;
}

// Like Delete, but it takes the whole subtree with its children, skips the refusal flags and the
// write budget, and hands ownership to the caller; a pinned key anywhere below blocks it.
long RegistryStore::DetachTree(HKey root, const std::wstring& subKey, std::unique_ptr<KeyNode>& tree) {
  std::optional<KeyPath> path = PredefinedRootPath(root, userSid_);
  if (!path || !SplitSubKey(subKey, path->parts)) return kErrorInvalidParameter;
  auto lock = LockExclusive();
  Canonicalize(*path, false);
  if (path->parts.empty()) return kErrorInvalidParameter;
  KeyNode* parent = nullptr;
  KeyNode* target = nullptr;
  FindForDelete(*path, parent, target);
  if (target == nullptr) return kErrorFileNotFound;
  // A loaded hive leaves through UnLoadKey, which keeps its file.
  if (target->Has(KeyNode::kHiveRoot) || target->IsTreePinned()) return kErrorAccessDenied;
  tree = parent->TakeChild(*target);
  Touch(*parent, true);
  return kErrorSuccess;
}

}  // namespace kelvara::platform
