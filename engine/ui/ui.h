#pragma once
// The ui controls: push buttons, control buttons, scroll and table views.
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Widget.h"
