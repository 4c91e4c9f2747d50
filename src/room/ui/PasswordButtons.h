#pragma once

class ModalUi;
struct Settings;

// The two password tools of the configuration dialog. They only write the files on the share:
// the running console keeps its passwords until the next start, which leaves time to hand the
// new hash to the PCs.
void BT_zw_passClick(const Settings &settings, ModalUi &modal);
void BT_EditVNCTextClick(const Settings &settings, ModalUi &modal);
