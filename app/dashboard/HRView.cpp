#include "app/dashboard/HRView.h"

HRView::HRView(const ui::Rect& frame)
    : BandGaugeView(frame, Look{kScale,
                                {"groud_abnormal", "groud_too_fast", "groud_fast", "groud_normal",
                                 "groud_slow", "groud_abnormal_slow"},
                                0,
                                false}) {}
