/*
 * Keeps exclusion patterns next to their prepared forms, tests lower-cased locations against them,
 * and finds patterns so broad that they match every registry root. Add, RemoveFirst and RemoveLast
 * change both vectors at the same index, so fItems[i] and fPrepared[i] stay paired. Matches reads
 * only the prepared forms.
 */
#include "scanner/ExclusionList.h"

#include <algorithm>

#include "platform/RegistryApi.h"
#include "platform/Text.h"
#include "registry/RegPaths.h"
#include "sysutil/TextFormat.h"

namespace kelvara {

TExclusionList::Prepared TExclusionList::Prepare(const std::wstring& pattern) {
  std::wstring wrapped = LowerCase(pattern);
  // An empty pattern becomes "*". "Foo" becomes "*foo*", and "a*" becomes "*a*".
  if (wrapped.empty() || wrapped.front() != L'*') wrapped.insert(wrapped.begin(), L'*');
  if (wrapped.back() != L'*') wrapped.push_back(L'*');
  Prepared prepared;
  prepared.mask = wrapped.find(L"**") == std::wstring::npos ? std::move(wrapped) : CollapseWildcardStars(wrapped);
  prepared.fixedLength = WildcardFixedLength(prepared.mask);
  const std::wstring& p = prepared.mask;
  // A mask goes to the wildcard matcher when it has "?", still holds "**" after collapsing, or is
  // shorter than three characters, such as "*".
  prepared.searched = p.size() >= 3 && p.find(L'?') == std::wstring::npos && p.find(L"**") == std::wstring::npos;
  return prepared;
}

void TExclusionList::Assign(const std::vector<std::wstring>& patterns) {
  Clear();
  for (const auto& p : patterns) Add(p);
}

void TExclusionList::Clear() {
  fItems.clear();
  fPrepared.clear();
}

void TExclusionList::Add(const std::wstring& pattern) {
  fItems.push_back(pattern);
  fPrepared.push_back(Prepare(pattern));
}

void TExclusionList::RemoveFirst(const std::wstring& pattern) {
  const auto it = std::find(fItems.begin(), fItems.end(), pattern);
  if (it == fItems.end()) return;
  // The prepared entry is erased by the item's offset before the item itself, since erasing the
  // item first would invalidate the iterator the offset comes from.
  fPrepared.erase(fPrepared.begin() + (it - fItems.begin()));
  fItems.erase(it);
}

void TExclusionList::RemoveLast(std::size_t count) {
  const std::size_t n = std::min(count, fItems.size());
  fItems.resize(fItems.size() - n);
  fPrepared.resize(fPrepared.size() - n);
}

bool TExclusionList::Matches(const std::wstring& lowerLocation) const {
  const std::wstring_view location = lowerLocation;
  return std::any_of(fPrepared.begin(), fPrepared.end(), [location](const Prepared& p) {
    if (p.fixedLength > location.size()) return false;
    if (!p.searched) return MatchesWildcard(location, p.mask);
    // Each "*" may take any run, so the earliest place of every text leaves
    // the most room for the texts after it.
    const std::wstring_view mask = p.mask;
    std::size_t from = 0;
    // Walks the texts between stars. For "*ab*c*" it searches "ab" from 0, then "c" from just past
    // "ab". So "xabyc" matches, and "cab" does not, because no "c" follows "ab".
    for (std::size_t start = 1; start < mask.size();) {
      const std::size_t star = mask.find(L'*', start);
      const std::wstring_view text = mask.substr(start, star - start);
      const std::size_t found = location.find(text, from);
      if (found == std::wstring_view::npos) return false;
      from = found + text.size();
      start = star + 1;
    }
    return true;
  });
}

bool MatchesEveryLocation(const std::wstring& pattern) {
  constexpr platform::HKey kRoots[] = {platform::kHkeyClassesRoot, platform::kHkeyCurrentUser,
                                       platform::kHkeyLocalMachine, platform::kHkeyUsers, platform::kHkeyCurrentConfig};
  std::vector<std::wstring> locations;
  std::size_t shortest = std::wstring::npos;
  for (const platform::HKey root : kRoots) {
    locations.push_back(LowerCase(RootKeyToName(root) + L"\\"));
    shortest = std::min(shortest, locations.back().size());
  }
  // A pattern that takes more characters than a root's location has is
  // not worth preparing.
  if (WildcardFixedLength(pattern) > shortest) return false;
  TExclusionList list;
  list.Add(pattern);
  // All five root locations must match; one root that escapes keeps the pattern out.
  return std::all_of(locations.begin(), locations.end(),
                     [&list](const std::wstring& location) { return list.Matches(location); });
}

std::vector<std::wstring> EveryLocationPatterns(const std::vector<std::wstring>& patterns) {
  std::vector<std::wstring> every;
  std::copy_if(patterns.begin(), patterns.end(), std::back_inserter(every), MatchesEveryLocation);
  return every;
}

}  // namespace kelvara
