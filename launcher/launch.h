// Starting the game program: the launch description, the game program's
// argument vector, and the start itself.
#pragma once

#include <string>
#include <vector>

#include "gamefolder.h"
#include "keys.h"
#include "settings.h"

struct LaunchDescription {
  std::string program;      // full path of the game program
  std::string game_folder;  // full path of the folder the game plays in
  StartSettings start;
  GraphicsSettings graphics;
  SoundSettings sounds;
  keys::Bindings keys = keys::DefaultBindings();
};

// The full, normalised form of a path typed into a field (relative to the
// launcher's working folder).
std::string FullPath(const std::string& path);

// Plays in the folder's datadisk folder when the data disk's cars are chosen
// and the folder has one, else in the folder itself.
LaunchDescription Describe(const std::string& folder_field, const std::string& program_field,
                           const StartSettings& start, const GraphicsSettings& graphics, const SoundSettings& sounds,
                           const keys::Bindings& bindings);

// "NAME=0xCODE" for every action whose key differs from its default, joined by
// ","; empty when every key is at its default.
std::string KeysArgument(const keys::Bindings& bindings);

// The game program's argument vector; element 0 is the program's full path.
std::vector<std::string> GameArguments(const LaunchDescription& d);

// Starts argv[0] with argv in the folder dir and the launcher's environment,
// without waiting for it. False, with the system's error text, when the
// program could not be started (also when it could not be executed).
bool StartProcess(const std::vector<std::string>& argv, const std::string& dir, std::string* error);

// Play: checks the program and starts it in its own folder. Returns the one
// message to show the player, or empty when the game was started.
std::string Play(const LaunchDescription& d);
