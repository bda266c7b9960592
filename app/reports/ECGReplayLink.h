#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/base/Value.h"
#include "platform/ui/ViewController.h"

// The screen that replays one stored ECG recording of the history list, given the list's row
// ({"id", "measuredate", "measureData"}); its samples are already stored under the row's date.
std::shared_ptr<ui::ViewController> makeECGReplay(const base::Value& row);

// Whether a downloaded body is a recording: comma-separated numbers, nothing else.
bool isECGSampleText(const std::string& body);

// Downloads the recording of a history row and stores it under the row's "measuredate".
// Only a recording is kept, and only under a date that can name a file; anything else shows the
// request-failed message and keeps nothing. `stored` runs once the samples are on disk.
void fetchECGRecording(const base::Value& row, std::function<void()> stored);
