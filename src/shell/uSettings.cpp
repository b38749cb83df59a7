#include "shell/uSettings.h"

#include <functional>
#include <map>

#include "shell/Localize.h"

namespace kelvara {

TFrmSettings::TFrmSettings(TSettingsView& view, TConfig& config, std::wstring desktopFolder,
                           std::function<void()> checkNow)
    : fView(view),
      fConfig(config),
      fDesktop(std::move(desktopFolder)),
      fCheckNow(std::move(checkNow)),
      fLanguageAtStart(config.Lang) {}

void TFrmSettings::FormShow() {
  TabClick(TSettingsTab::tsCommon);
  Localize();
}

void TFrmSettings::Localize() {
  const TFormComponents& form = FrmSettingsComponents();
  std::map<std::wstring, std::wstring, std::less<>> captions;
  LocalizeComponents(
      form, [&](const wchar_t* name) { return std::wstring(ComponentCaption(form, name)); },
      [&](const wchar_t* name, const std::wstring& text) { captions[name] = text; });
  fView.SetCaptions(captions[L"tsCommon"], captions[L"tsAutoRun"], captions[L"tsExclusion"], captions[L"tsUsers"],
                    captions[L"btnok"], captions[L"btncancel"]);
}

void TFrmSettings::TabClick(TSettingsTab tab) {
  switch (tab) {
    case TSettingsTab::tsCommon:
      if (!fGeneral) {
        fGeneral = std::make_unique<TFrmGeneral>(fView.GeneralView(), fConfig, fCheckNow);
        fGeneral->InitCombobox();
        fGeneral->LoadConfig();
      }
      fView.ShowPage(tab);
      fGeneral->FormShow();
      break;
    case TSettingsTab::tsAutoRun:
      if (!fAutorun) {
        fAutorun = std::make_unique<TFrmAutorunSettings>(fView.AutorunView(), fConfig, fDesktop);
        fAutorun->Loadconfig();
      }
      fView.ShowPage(tab);
      fAutorun->FormShow();
      break;
    case TSettingsTab::tsExclusion:
      if (!fExclusion) {
        fExclusion = std::make_unique<TFrmExclusion>(fView.ExclusionView(), fConfig);
        fExclusion->LoadConfig();
      }
      fView.ShowPage(tab);
      fExclusion->FormShow();
      break;
    case TSettingsTab::tsUsers:
      if (!fUsers) {
        fUsers = std::make_unique<TFrmUsers>(fView.UsersView(), fConfig);
        fUsers->Loadconfig();
      }
      fView.ShowPage(tab);
      fUsers->FormShow();
      break;
  }
}

void TFrmSettings::btnokClick() {
  if (fGeneral && !fGeneral->CanSave()) {
    TabClick(TSettingsTab::tsCommon);
    return;
  }
  if (fGeneral) fGeneral->SaveConfig();
  if (fExclusion) fExclusion->SaveConfig();
  if (fAutorun) fAutorun->SaveConfig();
  if (fUsers) fUsers->SaveConfig();
  fView.Close();
}

void TFrmSettings::btncancelClick() { fView.Close(); }

void TFrmSettings::ButtonSelected(bool ok) { fOkSelected = ok; }

void TFrmSettings::KeyEnter() {
  if (fOkSelected) {
    btnokClick();
  } else {
    btncancelClick();
  }
}

}  // namespace kelvara
