#pragma once

#include <functional>

class QWidget;

// Runs `action` once, from the event loop, after the window has been painted
// for the first time: for work the pupil does not need to see the window.
void AfterFirstPaint(QWidget *window, std::function<void()> action);
