#pragma once
// Waits about ms milliseconds while the main thread keeps handling events and timers.

void Delay(int ms);
