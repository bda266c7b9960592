#pragma once

#include <memory>

#include "platform/base/Value.h"
#include "platform/ui/ViewController.h"

// The screen that replays one stored ECG recording of the history list, given the list's row
// ({"id", "measuredate", "measureData"}); its samples are already stored under the row's date.
std::shared_ptr<ui::ViewController> makeECGReplay(const base::Value& row);
