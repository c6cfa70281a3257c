namespace game {
void RegisterGameTypes() {}
}
