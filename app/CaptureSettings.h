#pragma once

#include "capture/CaptureModel.h"

class DocumentManager;
class SettingsManager;

// The capture options that the settings store decides, handed to the capture layer where its
// objects are made: the capture layer never reads the store.
//
// GUI thread.
namespace CaptureSettings {

// The options of a new capture model: storage format, quality and resolution, the rolling
// buffer's reach, kept to the range the settings window offers (a damaged value gives 1 s), and
// what its grabs show (the application's capture windows, window shadows; whether the pointer
// shows is the capture routine's choice for each capture).
CaptureModel::Options modelOptions(const SettingsManager& settings);

// Gives the document manager the options now and again whenever one of their settings changes.
void follow(SettingsManager* settings, DocumentManager* documents);

} // namespace CaptureSettings
