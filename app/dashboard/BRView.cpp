/*
 * Sets up the shared band gauge for breathing: its scale, six label keys from fastest to slowest,
 * white label backgrounds.
 */
#include "app/dashboard/BRView.h"

BRView::BRView(const ui::Rect& frame)
    : BandGaugeView(frame, Look{kScale,
                                {"groud_abnormal_fast", "groud_too_fast", "groud_fast",
                                 "groud_normal", "groud_slow", "groud_abnormal_slow"},
                                0.5,
                                true}) {}
