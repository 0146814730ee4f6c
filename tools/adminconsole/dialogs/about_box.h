// The console's about box (MoxAbout): the console's picture, the version of
// the libraries and the licence holder, and a strip that scrolls the
// libraries the console is built on.
#pragma once
#include "moxcmn.h"

// The texts of the splash screen and the about box: the licence holder from
// the installation's registry, else this Windows user.
void SetLicenceTexts(MoxSplashBase& panel);

class AboutBox {
 public:
  explicit AboutBox(CWnd* parent) : parent_(parent) {}
  void Run();

 private:
  CWnd* parent_;
};
