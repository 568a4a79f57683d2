// Placeholder translation unit for a module whose folders hold no source yet.
