// Keeps a dialog's controls in place as the dialog is resized: each control's
// edges follow a share of the change in size (0 stays, 1 follows the right or
// bottom edge fully, 0.5 half of it), measured from the size the dialog had
// when its controls were recorded.
#pragma once
#include <vector>

#include "framework/framework.h"

struct EdgeShares {
  double left, top, right, bottom;
};

// Common shares.
const EdgeShares kStay = {0, 0, 0, 0};
const EdgeShares kStretch = {0, 0, 1, 1};
const EdgeShares kStretchWidth = {0, 0, 1, 0};
const EdgeShares kFollowRight = {1, 0, 1, 0};
const EdgeShares kFollowBottom = {0, 1, 0, 1};

class DialogLayout {
 public:
  // Records the control's place now, with the shares it follows.
  void Add(CWnd* dialog, int controlID, const EdgeShares& shares);
  // Places every recorded control for a client area of cx by cy.
  void Apply(CWnd* dialog, int cx, int cy);

 private:
  struct Entry {
    int id;
    CRect start;
    EdgeShares shares;
  };
  CSize start_;
  std::vector<Entry> entries_;
};
