#pragma once
#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
