"""The exceptions and error records of the package, which its extension raises and returns."""
from __future__ import annotations

from dataclasses import dataclass


class RunTimeError(ValueError):
    """One of the engine's run-time errors: its number and description, as the window's
    message box and the command line report them (6 "Overflow" for a microRNA too long for
    the engine's 16-bit counts)."""

    def __init__(self, message: str, number: int, description: str) -> None:
        super().__init__(message, number, description)
        self.number = number
        self.description = description

    def __str__(self) -> str:
        return str(self.args[0])


@dataclass(frozen=True)
class DesignError:
    """A record that design_many(errors="collect") could not design, in the place of its
    design: where it was, what it was, and the exception errors="raise" would have raised."""

    index: int
    name: str | None
    sequence: str
    error: ValueError
