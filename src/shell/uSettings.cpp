/*
 * Controller of the settings window. Each of the four tab pages is built and loaded the first time
 * its tab is clicked, through Visit, and lives in one of the owned unique_ptr slots until the
 * window is destroyed. FormShow opens on the General page and sets the window's captions. OK first
 * asks the General page whether it can save, then saves each page that exists and closes the view;
 * Cancel and Enter route through the same two handlers.
 */
#include "shell/uSettings.h"

#include "shell/Localize.h"

namespace kelvara {
namespace {

// Shows the page of `tab`, made and loaded by `make` (which asks the view
// for the page's window) on the first visit.
template <typename Page, typename Make>
void Visit(TSettingsView& view, TSettingsTab tab, std::unique_ptr<Page>& slot, Make make) {
  // The slot is filled only once, so a later visit reuses the same page object and only calls its
  // FormShow; edits made on a page survive switching to another tab and back.
  if (!slot) slot = make();
  view.ShowPage(tab);
  slot->FormShow();
}

}  // namespace

TFrmSettings::TFrmSettings(TSettingsView& view, TConfig& config, std::wstring desktopFolder,
                           std::function<void()> checkNow)
    : fView(view),
      fConfig(config),
      fDesktop(std::move(desktopFolder)),
      fCheckNow(std::move(checkNow)),
      fLanguageAtStart(config.Lang) {}

void TFrmSettings::FormShow() {
  // Opening on the General page means fGeneral is always created before OK can be pressed through
  // this window.
  TabClick(TSettingsTab::tsCommon);
  Localize();
}

void TFrmSettings::Localize() {
  auto captions = LocalizedCaptions(FrmSettingsComponents());
  fView.SetCaptions(captions[L"tsCommon"], captions[L"tsAutoRun"], captions[L"tsExclusion"], captions[L"tsUsers"],
                    captions[L"btnok"], captions[L"btncancel"]);
}

void TFrmSettings::TabClick(TSettingsTab tab) {
  switch (tab) {
    case TSettingsTab::tsCommon:
      Visit(fView, tab, fGeneral, [this] {
        auto page = std::make_unique<TFrmGeneral>(fView.GeneralView(), fConfig, fCheckNow);
        page->InitCombobox();
        page->LoadConfig();
        return page;
      });
      break;
    case TSettingsTab::tsAutoRun:
      Visit(fView, tab, fAutorun, [this] {
        auto page = std::make_unique<TFrmAutorunSettings>(fView.AutorunView(), fConfig, fDesktop);
        page->Loadconfig();
        return page;
      });
      break;
    case TSettingsTab::tsExclusion:
      Visit(fView, tab, fExclusion, [this] {
        auto page = std::make_unique<TFrmExclusion>(fView.ExclusionView(), fConfig);
        page->LoadConfig();
        return page;
      });
      break;
    case TSettingsTab::tsUsers:
      Visit(fView, tab, fUsers, [this] {
        auto page = std::make_unique<TFrmUsers>(fView.UsersView(), fConfig);
        page->Loadconfig();
        return page;
      });
      break;
  }
}

void TFrmSettings::btnokClick() {
  // When the General page refuses, nothing at all is saved, the General page is brought back to
  // the front so its problem is visible, and the window stays open.
  if (fGeneral && !fGeneral->CanSave()) {
    TabClick(TSettingsTab::tsCommon);
    return;
  }
  // Pages never visited are still null and save nothing, so their settings in TConfig stay exactly
  // as loaded.
  if (fGeneral) fGeneral->SaveConfig();
  if (fExclusion) fExclusion->SaveConfig();
  if (fAutorun) fAutorun->SaveConfig();
  if (fUsers) fUsers->SaveConfig();
  fView.Close();
}

void TFrmSettings::btncancelClick() { fView.Close(); }

// fOkSelected starts true, so Enter presses OK until the view reports that Cancel is the selected
// button.
void TFrmSettings::ButtonSelected(bool ok) { fOkSelected = ok; }

void TFrmSettings::KeyEnter() {
  if (fOkSelected) {
    btnokClick();
  } else {
    btncancelClick();
  }
}

}  // namespace kelvara
