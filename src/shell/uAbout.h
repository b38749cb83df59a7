// The about window TFrmAbout: the version, the support address and the
// home address, each address opened by a click.
#pragma once

#include <string>

#include "config/uConfig.h"

namespace kelvara {

class TAboutView {
 public:
  virtual ~TAboutView() = default;
  virtual void SetTitle(const std::wstring& title) = 0;
  // Labels "lblversion", "lblsupport", "lblhome" and the captions of the
  // about window's component table.
  virtual std::wstring ComponentText(const std::wstring& name) = 0;
  virtual void SetComponentText(const std::wstring& name, const std::wstring& text) = 0;
  virtual void SetComponentHint(const std::wstring& name, const std::wstring& hint) = 0;
  virtual void OpenAddress(const std::wstring& address) = 0;
};

class TFrmAbout {
 public:
  // `version`: a copy of the main window's AppInfo.
  TFrmAbout(TAboutView& view, const TFixedFileInfo& version);

  void FormCreate();
  void Localize();
  void lblsupportClick();
  void lblhomeClick();

  // major.minor.release.build, as 10.1.6.677.
  [[nodiscard]] static std::wstring VersionText(const TFixedFileInfo& version);

 private:
  TAboutView& fView;
  TFixedFileInfo fVersion;
  std::wstring fSupport;
  std::wstring fHome;
};

}  // namespace kelvara
