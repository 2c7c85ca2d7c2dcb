#pragma once
// The window's component kinds: small Qt widgets standing for the skinned controls.
#include "ui/qt/image_panel.h"
#include "ui/qt/page_control.h"
#include "ui/qt/skin_button.h"
#include "ui/qt/skin_form.h"
#include "ui/qt/splitter.h"
#include "ui/qt/status_bar.h"
