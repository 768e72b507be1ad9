#pragma once

// Registers the capture history's types with the interface module: `CaptureHistoryModel`
// (not creatable; its one instance is the context property captureHistoryModel) and the
// creatable `RecentCapturesProxyModel`. Called once before the first engine.
void registerHistoryQmlTypes();
