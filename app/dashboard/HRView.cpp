/*
 * Sets up the shared band gauge with the heart-rate scale and keys.
 */
#include "app/dashboard/HRView.h"

HRView::HRView(const ui::Rect& frame)
    : BandGaugeView(frame, Look{kScale, HeartRateBands::keysFromTop(), 0, false}) {}
