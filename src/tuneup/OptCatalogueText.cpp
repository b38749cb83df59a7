/*
 * Holds the built-in tune-up catalogue as one wide raw string in the INI layout LoadOptItems
 * reads: [Root] gives the category count, each [Root<i>] a Name and item Count, and each
 * [<Name><n>] one item whose numbered RootKey, Key, Value, Data, Default and KeyType keys describe
 * its registry values. Three items carry HideSSD=1 and set values that SSDSpeedup items set the
 * other way (EnablePrefetcher 2 against 0, EnableAutoLayout 1 against 0, Enable y against n), so
 * with an SSD only the SSD settings load, and without one the SSDSpeedup category is skipped.
 */
#include "tuneup/OptCatalogueText.h"

namespace kelvara {
namespace {

// The texts are the program's own, word for word: the English texts are the
// language file's defaults and the names are the language keys.
constexpr wchar_t kCatalogue[] =
    LR"INI(
; The tune-up catalogue: [Root] lists the categories, [Root<i>] names one
; category and its item count, [<Name><n>] is one item with its values.
[Root]
Count=5
Name=Root

[Root0]
Name=BootSpeedup
Count=5
TranName=BootSpeedup
DefaultTran=Boot/Shutdown Speedup

[Root1]
Name=SystemStable
Count=5
TranName=SystemStable
DefaultTran=System Stability

[Root2]
Name=SystemSpeedup
Count=18
TranName=SystemSpeedup
DefaultTran=System Speedup

[Root3]
Name=NetworkSpeedup
Count=9
TranName=NetworkSpeedup
DefaultTran=Network Speedup

[Root4]
Name=SSDSpeedup
Count=5
TranName=SSDSpeedup
DefaultTran=SSD Optimize

[BootSpeedup0]
TranName=BootPartition
DefaultTran=Enable optimization feature to improve Windows boot-up speed
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SOFTWARE\Microsoft\Dfrg\BootOptimizeFunction
Value0=Enable
Data0=y
Default0=[nil]
KeyType0=1
HideSSD=1

[BootSpeedup1]
TranName=BootDelay
DefaultTran=Reduces "check disk" time to improve Windows boot-up speed
Count=1
OS=[os2K,osXP]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\Control\Session Manager
Value0=AutoChkTimeOut
Data0=5
Default0=[0,0]
KeyType0=2

[BootSpeedup2]
TranName=ClearPagingFile
DefaultTran=Disable clearing Windows Paging File at shutdown to speed up PC shutdown
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\Control\Session Manager\Memory Management
Value0=ClearPageFileAtShutdown
Data0=0
Default0=[nil]
KeyType0=2

[BootSpeedup3]
TranName=TimeOut
DefaultTran=Reduce application idleness at closing to improve the shutdown process
Count=4
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Control Panel\Desktop
Value0=WaitToKillAppTimeout
Data0=10000
Default0=[nil]
KeyType0=1
RootKey1=HKEY_CURRENT_USER
Key1=Control Panel\Desktop
Value1=HungAppTimeout
Data1=3000
Default1=[nil]
KeyType1=1
RootKey2=HKEY_CURRENT_USER
Key2=Control Panel\Desktop
Value2=WaitToKillServiceTimeout
Data2=5000
Default2=[nil]
KeyType2=1
RootKey3=HKEY_CURRENT_USER
Key3=Control Panel\Desktop
Value3=LowLevelHooksTimeout
Data3=4000
Default3=[nil]
KeyType3=1

[BootSpeedup4]
TranName=PrefetchParameters
DefaultTran=Optimize prefetch parameters to improve Windows boot-up speed
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\Control\Session Manager\Memory Management\PrefetchParameters
Value0=EnablePrefetcher
Data0=2
Default0=[3]
KeyType0=2
HideSSD=1

[SystemStable0]
TranName=AutoKill
DefaultTran=Close frozen processes to avoid system crashes
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Control Panel\Desktop
Value0=AutoEndTasks
Data0=1
Default0=[0]
KeyType0=1

[SystemStable1]
TranName=RestartExplorer
DefaultTran=Automatically restart the Windows Explorer to stop an unexpected desktop disappearing
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=Software\Microsoft\Windows NT\CurrentVersion\Winlogon
Value0=AutoRestartShell
Data0=1
Default0=[0]
KeyType0=2

[SystemStable2]
TranName=TwoProcess
DefaultTran=Set Windows Explorer components to run in separate processes avoiding system conflicts
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Software\Microsoft\Windows\CurrentVersion\Explorer
Value0=DesktopProcess
Data0=1
Default0=[nil]
KeyType0=2

[SystemStable3]
TranName=RemoteRegAccess
DefaultTran=Disable registry modification from a remote computer
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=System\CurrentControlSet\Control\SECUREPIPESERVERS\WINREG
Value0=remoteregaccess
Data0=1
Default0=[nil]
KeyType0=2

[SystemStable4]
TranName=BlueReboot
DefaultTran=Disable automatical reboot when system encounters blue screen of death
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=System\CurrentControlSet\Control\CRASHCONTROL
Value0=autoreboot
Data0=0
Default0=[1]
KeyType0=2

[SystemSpeedup0]
TranName=ErrorReport
DefaultTran=Disable screen error reporting to improve system performance
Count=2
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SOFTWARE\Microsoft\PCHealth\ErrorReporting
Value0=DoReport
Data0=0
Default0=[1]
KeyType0=2
RootKey1=HKEY_LOCAL_MACHINE
Key1=SOFTWARE\Microsoft\PCHealth\ErrorReporting
Value1=ShowUI
Data1=0
Default1=[1]
KeyType1=2

[SystemSpeedup1]
TranName=Debugger
DefaultTran=Disable the debugger to speed up error processing
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SOFTWARE\Microsoft\Windows NT\CurrentVersion\AeDebug
Value0=Auto
Data0=0
Default0=[1]
KeyType0=1

[SystemSpeedup2]
TranName=OptMemory
DefaultTran=Optimize memory default settings to improve system performance
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\Control\Session Manager\Memory Management
Value0=IoPageLockLimit
Data0=134217728
Default0=[0]
KeyType0=2

[SystemSpeedup3]
TranName=OptVEff
DefaultTran=Optimize front end components (dialog box, menus, etc.) appearance to improve system performance
Count=2
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced
Value0=ListviewAlphaSelect
Data0=0
Default0=[1]
KeyType0=2
RootKey1=HKEY_CURRENT_USER
Key1=Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced
Value1=TaskbarAnimations
Data1=0
Default1=[1]
KeyType1=2

[SystemSpeedup4]
TranName=OptFileSystem
DefaultTran=Optimize the file system to improve system performance
Count=1
OS=[os2K,osXP,osVista,osWin7,osWin8]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=System\CurrentControlSet\Control\FileSystem
Value0=NtfsDisableLastAccessUpdate
Data0=1
Default0=[0,0,0,1,1]
KeyType0=2

[SystemSpeedup5]
TranName=OptDiskSystem
DefaultTran=Optimize disk I/O subsystem to improve system performance
Count=2
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Software\Microsoft\Windows\CurrentVersion\Policies\Explorer
Value0=NoLowDiskSpaceChecks
Data0=1
Default0=[nil]
KeyType0=2
RootKey1=HKEY_LOCAL_MACHINE
Key1=SYSTEM\CurrentControlSet\Control\Session Manager
Value1=AutoChkTimeOut
Data1=5
Default1=[0]
KeyType1=2

[SystemSpeedup6]
TranName=DisAutoRun
DefaultTran=Disable the "Autoplay" feature on drives to avoid virus infection/propagation
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Software\Microsoft\Windows\CurrentVersion\Policies\Explorer
Value0=NoDriveTypeAutoRun
Data0=221
Default0=[145]
KeyType0=2

[SystemSpeedup7]
TranName=OptDiskIdle
DefaultTran=Optimize disk I/O while CPU is idle
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SOFTWARE\Microsoft\Windows\CurrentVersion\OptimalLayout
Value0=EnableAutoLayout
Data0=1
Default0=[nil]
KeyType0=2
HideSSD=1

[SystemSpeedup8]
TranName=CloseAnimate
DefaultTran=Close animation effect when maximizing or minimizing a window  to speed up the window response
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Control Panel\Desktop\WindowMetrics
Value0=MinAnimate
Data0=0
Default0=[1]
KeyType0=1

[SystemSpeedup9]
TranName=PorcessorTime
DefaultTran=Optimize processor performance for execution of applications, games, etc. (Ignore if server)
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\Control\PriorityControl
Value0=Win32PrioritySeparation
Data0=38
Default0=[2]
KeyType0=2

[SystemSpeedup10]
TranName=PagingExecutive
DefaultTran=Disable memory pagination and reduce disk I/O to improve application performance. (Option may be ignored if physical memory is <1 Gb)
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\Control\Session Manager\Memory Management
Value0=Disablepagingexecutive
Data0=1
Default0=[nil]
KeyType0=2

[SystemSpeedup11]
TranName=AeroPeek
DefaultTran=Boost the display speed of Aero Peek
Count=1
OS=[osVista,osWin7,osWin8,osWin10]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced
Value0=DesktopLivePreviewHoverTime
Data0=0
Default0=[nil,nil,nil,nil]
KeyType0=2

[SystemSpeedup12]
TranName=ForeAppSpeed
DefaultTran=Boost the response speed of foreground programs
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Control Panel\Desktop
Value0=ForegroundLockTimeout
Data0=0
Default0=[200000]
KeyType0=2

[SystemSpeedup13]
TranName=IconCache
DefaultTran=Increase system icon cache and speed up desktop display
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer
Value0=Max Cached Icons
Data0=4096
Default0=[2000]
KeyType0=1

[SystemSpeedup14]
TranName=ShowSpeed
DefaultTran=Optimized response speed of system display
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Control Panel\Desktop
Value0=MenuShowDelay
Data0=0
Default0=[nil]
KeyType0=1

[SystemSpeedup15]
TranName=AeroSnap
DefaultTran=Speed up Aero Snap to make thumb nail display fast
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Software\Microsoft\Windows\CurrentVersion\Explorer\Advanced
Value0=ExtendedUIHoverTime
Data0=0
Default0=[400]
KeyType0=2

[SystemSpeedup16]
TranName=PreviewUP
DefaultTran=Speed up display speed of Taskbar Window Previews
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Control Panel\Mouse
Value0=mousehovertime
Data0=100
Default0=[400]
KeyType0=1

[SystemSpeedup17]
TranName=FileListSpeed
DefaultTran=Optimize refresh policy of Windows file list
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=SOFTWARE\Microsoft\Windows\CurrentVersion\Policies\Explorer
Value0=NoSimpleNetIDList
Data0=1
Default0=[nil]
KeyType0=2

[NetworkSpeedup0]
TranName=OptTTL
DefaultTran=Optimize TTL(Time To Live) settings to improve network performance
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\services\Tcpip\Parameters
Value0=DefaultTTL
Data0=64
Default0=[nil]
KeyType0=2

[NetworkSpeedup1]
TranName=OptMTU
DefaultTran=Improve TCP/IP performance through automatic detection of "black holes" in routing at Path MTU Discovery technique
Count=2
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\services\Tcpip\Parameters
Value0=EnablePMTUBHDetect
Data0=1
Default0=[nil]
KeyType0=2
RootKey1=HKEY_LOCAL_MACHINE
Key1=SYSTEM\CurrentControlSet\services\Tcpip\Parameters
Value1=EnablePMTUDiscovery
Data1=1
Default1=[nil]
KeyType1=2

[NetworkSpeedup2]
TranName=OptWINS
DefaultTran=Optimize WINS name query time to improve data transfer speed
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\services\Tcpip\Parameters
Value0=NameSrvQueryTimeout
Data0=3000
Default0=[nil]
KeyType0=2

[NetworkSpeedup3]
TranName=OptNetWork
DefaultTran=Optimize network settings to improve communication performance
Count=3
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\services\LanmanWorkstation\Parameters
Value0=MaxCmds
Data0=30
Default0=[nil]
KeyType0=2
RootKey1=HKEY_LOCAL_MACHINE
Key1=SYSTEM\CurrentControlSet\services\LanmanWorkstation\Parameters
Value1=MaxThreads
Data1=30
Default1=[nil]
KeyType1=2
RootKey2=HKEY_LOCAL_MACHINE
Key2=SYSTEM\CurrentControlSet\services\LanmanWorkstation\Parameters
Value2=MaxCollectionCount
Data2=32
Default2=[nil]
KeyType2=2

[NetworkSpeedup4]
TranName=OptNetForward
DefaultTran=Optimize network forward ability to improve network performance
Count=3
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\services\Tcpip\Parameters
Value0=TcpMaxDupAcks
Data0=2
Default0=[nil]
KeyType0=2
RootKey1=HKEY_LOCAL_MACHINE
Key1=SYSTEM\CurrentControlSet\services\Tcpip\Parameters
Value1=SackOpts
Data1=1
Default1=[nil]
KeyType1=2
RootKey2=HKEY_LOCAL_MACHINE
Key2=SYSTEM\CurrentControlSet\services\Tcpip\Parameters
Value2=Tcp1323Opts
Data2=1
Default2=[nil]
KeyType2=2

[NetworkSpeedup5]
TranName=OptEthernet
DefaultTran=Optimize Ethernet card performance
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\services\Tcpip\Parameters
Value0=MaxConnectionsPerServer
Data0=0
Default0=[nil]
KeyType0=2

[NetworkSpeedup6]
TranName=OptIEConnection
DefaultTran=Increased max connections per server. Webpage viewing speed and online video watching speed enhanced
Count=4
OS=[os2K,osXP,osVista]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=Software\Microsoft\Windows\CurrentVersion\Internet Settings
Value0=MaxConnectionsPerServer
Data0=10
Default0=[nil,nil,nil]
KeyType0=2
RootKey1=HKEY_CURRENT_USER
Key1=Software\Microsoft\Windows\CurrentVersion\Internet Settings
Value1=MaxConnectionsPer1_0Server
Data1=10
Default1=[nil,nil,nil]
KeyType1=2
RootKey2=HKEY_LOCAL_MACHINE
Key2=SOFTWARE\Microsoft\Internet Explorer\MAIN\FeatureControl\FEATURE_MAXCONNECTIONSPERSERVER
Value2=iexplore.exe
Data2=10
Default2=[nil,nil,nil]
KeyType2=2
RootKey3=HKEY_LOCAL_MACHINE
Key3=SOFTWARE\Microsoft\Internet Explorer\MAIN\FeatureControl\FEATURE_MAXCONNECTIONSPER1_0SERVER
Value3=iexplore.exe
Data3=10
Default3=[nil,nil,nil]
KeyType3=2

[NetworkSpeedup7]
TranName=OptDNS
DefaultTran=Optimize DNS and DNS parsing speed.
Count=5
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=System\CurrentControlSet\Services\Dnscache\Parameters
Value0=negativesoacachetime
Data0=0
Default0=[nil]
KeyType0=2
RootKey1=HKEY_LOCAL_MACHINE
Key1=System\CurrentControlSet\Services\Dnscache\Parameters
Value1=netfailurecachetime
Data1=0
Default1=[nil]
KeyType1=2
RootKey2=HKEY_LOCAL_MACHINE
Key2=System\CurrentControlSet\Services\Dnscache\Parameters
Value2=maxcacheentryttllimit
Data2=10800
Default2=[nil]
KeyType2=2
RootKey3=HKEY_LOCAL_MACHINE
Key3=System\CurrentControlSet\Services\Dnscache\Parameters
Value3=maxcachettl
Data3=10800
Default3=[nil]
KeyType3=2
RootKey4=HKEY_LOCAL_MACHINE
Key4=System\CurrentControlSet\Services\Dnscache\Parameters
Value4=maxnegativecachettl
Data4=0
Default4=[nil]
KeyType4=2

[NetworkSpeedup8]
TranName=OptLAN
DefaultTran=Optimize LAN connection.
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_CURRENT_USER
Key0=SOFTWARE\Microsoft\Windows\CurrentVersion\Explorer\Advanced
Value0=nonetcrawling
Data0=1
Default0=[0]
KeyType0=2

[SSDSpeedup0]
TranName=EnableTRIM
DefaultTran=Enable TRIM function to improve working performance of SSD
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\Control\FileSystem
Value0=DisableDeleteNotification
Data0=0
Default0=[0]
KeyType0=2

[SSDSpeedup1]
TranName=DisablePrefetch
DefaultTran=Disable prefetch parameters to extend lifespan of SSD
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\Control\Session Manager\Memory Management\PrefetchParameters
Value0=EnablePrefetcher
Data0=0
Default0=[3]
KeyType0=2

[SSDSpeedup2]
TranName=DisableSuperPrefetch
DefaultTran=Disable Superfetch parameters to extend lifespan of SSD
Count=1
OS=[osWin7,osWin8]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SYSTEM\CurrentControlSet\Control\Session Manager\Memory Management\PrefetchParameters
Value0=EnableSuperfetch
Data0=0
Default0=[3,3]
KeyType0=2

[SSDSpeedup3]
TranName=DisableDefragIdle
DefaultTran=Disable auto defrag when idle to extend lifespan of SSD 
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SOFTWARE\Microsoft\Windows\CurrentVersion\OptimalLayout
Value0=EnableAutoLayout
Data0=0
Default0=[1]
KeyType0=2

[SSDSpeedup4]
TranName=DisableDefragBoot
DefaultTran=Disable drive defrag system on boot to extend lifespan of SSD
Count=1
OS=[osAll]
OSBit=bitAll
RootKey0=HKEY_LOCAL_MACHINE
Key0=SOFTWARE\Microsoft\Dfrg\BootOptimizeFunction
Value0=Enable
Data0=n
Default0=[nil]
KeyType0=1
)INI";

}  // namespace

// The view points into a static array, so it stays valid for the whole run; it is built from the
// array as a pointer, so its length runs to the literal's closing null. Root2's name SystemSpeedup
// reaches crSysSpeed through CategoryOfPrefix's fallback, and SystemSpeedup11's four defaults, not
// being five, pair one by one with its OS list, its osWin10 resolving through VersionOfName's
// fallback.
std::wstring_view BuiltInOptCatalogue() noexcept { return kCatalogue; }

}  // namespace kelvara
