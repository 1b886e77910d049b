// The background music: resource 105, played in an endless loop by the platform.
#pragma once

// Run once while the window is being created. Returns at once; if the sound cannot be played the
// program simply stays silent.
void StartMusic();
