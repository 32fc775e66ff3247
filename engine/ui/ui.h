#pragma once
// The public face of engine/ui/: what the game may include, all at once
// here or header by header. Its internal/ is the engine's own: those headers do
// not compile outside it.
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/ControlButton.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TableView.h"
#include "engine/ui/TableViewCell.h"
#include "engine/ui/Widget.h"
