/*
 * Hands the parent to QWidget; a non-null parent owns the panel.
 */
#include "Service/LipSync/View/LS_LipSyncView.h"

LS_LipSyncView::LS_LipSyncView(QWidget* parent)
    : QWidget(parent)
{}
