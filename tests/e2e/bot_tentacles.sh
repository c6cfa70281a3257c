#!/usr/bin/env bash
# The autopilot wins levels 1 to 3 with the tentacles, as with the lasers.
exec bash "$(dirname "$0")/bot_levels.sh" "$1" "$2" Tentacles
