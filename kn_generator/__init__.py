"""Kerniva's proof engine: the headless entry `batchrun` and the engine package `quillet`."""
