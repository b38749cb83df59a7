/*
 * Fills the about window through TAboutView. FormCreate resolves the support and home addresses,
 * writes the version and address labels, then localizes. The click handlers open the addresses
 * stored by FormCreate, so FormCreate must run first; otherwise the click handlers open empty
 * addresses.
 */
#include "shell/uAbout.h"

#include "config/LangLookup.h"
#include "shell/Localize.h"
#include "shell/UrlOverride.h"

namespace kelvara {

TFrmAbout::TFrmAbout(TAboutView& view, const TFixedFileInfo& version) : fView(view), fVersion(version) {}

std::wstring TFrmAbout::VersionText(const TFixedFileInfo& version) {
  return std::to_wstring(version.wFileVersionLS) + L"." + std::to_wstring(version.wFileVersionMS) + L"." +
         std::to_wstring(version.wProductVersionLS) + L"." + std::to_wstring(version.wProductVersionMS);
}

void TFrmAbout::FormCreate() {
  fSupport = UrlOverride(L"SupportURL", kSupportAddress);
  fHome = UrlOverride(L"HomeURL", kHomeAddress);
  fView.SetComponentText(L"lblversion", VersionText(fVersion));
  // A mail address is shown without its seven-character "mailto:" prefix. The hint keeps the full
  // address, which is also what a click opens.
  if (fSupport.starts_with(L"mailto:")) {
    fView.SetComponentText(L"lblsupport", fSupport.substr(7));
    fView.SetComponentHint(L"lblsupport", fSupport);
  } else {
    fView.SetComponentText(L"lblsupport", fSupport);
  }
  fView.SetComponentText(L"lblhome", fHome);
  Localize();
}

void TFrmAbout::Localize() {
  fView.SetTitle(LangLookup(L"Translation", L"FrmAboutWin.Caption", L"About Kelvara"));
  // Each component's current text is read from the view and replaced with its localized caption.
  LocalizeComponents(
      FrmAboutComponents(), [this](const wchar_t* name) { return fView.ComponentText(name); },
      [this](const wchar_t* name, const std::wstring& text) { fView.SetComponentText(name, text); });
}

void TFrmAbout::lblsupportClick() { fView.OpenAddress(fSupport); }

void TFrmAbout::lblhomeClick() { fView.OpenAddress(fHome); }

}  // namespace kelvara
