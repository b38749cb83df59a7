// The two tune-up items built from the live system rather than the
// catalogue: the disk-channel item "DisableIDECheck" (Windows XP) and the
// static-address item "StaticIP" (Windows 2000 and XP), and the small
// tests they rest on. Every change they make goes through the undo
// journal, so System Default puts back exactly what they changed.
#pragma once

#include <string>
#include <vector>

#include "tuneup/OptValueWriter.h"
#include "tuneup/uOptDefine.h"

namespace kelvara {

inline constexpr wchar_t kStaticIPItem[] = L"StaticIP";
inline constexpr wchar_t kIDECheckItem[] = L"DisableIDECheck";
inline constexpr wchar_t kIPSettedKey[] = L"SOFTWARE\\Nefolab";
inline constexpr wchar_t kIPSettedValue[] = L"IPSetted";

// The IP settings written to one adapter.
struct TIPInfo {
  std::wstring Adapter;  // braced GUID
  std::string IP;
  std::string Gateway;
  std::string SubMask;
  std::string DNSServer;  // comma-separated
};

bool HasRasConnection();
bool HasDhcpAdapter();
bool IsWirelessAdapter(const std::wstring& adapter);
std::vector<std::string> GetDnsServers();
// The program's marker of an applied static address exists (read only).
bool IsIPSetted();

// Fills the disk-channel item on Windows XP: one value per channel whose
// class key (found through the channel's "Driver") reads 0 for
// "MasterDeviceType" or "SlaveDeviceType"; true when there is one.
bool BuildIDECheckItem(TOptItem& item, TWinVersion running);
// Fills the static-address item on Windows 2000 and XP when a dial-up
// connection and a DHCP adapter exist and the address is not yet set.
bool BuildStaticIPItem(TOptItem& item, TWinVersion running);
// The static-address item counts as not optimized on a desktop with a
// dial-up connection and a DHCP adapter, the address not yet set.
bool StaticIPUnoptimized(bool setupIP);

// Gives each wired DHCP adapter on 192.168.1.0/24 behind gateway
// 192.168.1.1 the fixed address 192.168.1.101, .102, ..., records their
// previous settings first, and sets the marker when one was changed;
// true when one was.
bool ApplyStaticIP(const TOptWriteContext& context);
// Only when the marker is set: puts the recorded adapter settings back and
// removes the marker; true when an adapter was reset.
bool RevertStaticIP(const TOptWriteContext& context);
// Puts the disk-channel values back (recorded ones exactly, others to 0).
void RestoreIDEChannels(TWinVersion running, const TOptWriteContext& context);

}  // namespace kelvara
