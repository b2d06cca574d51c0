"""Drawing contexts of drawBot: only their tools are offered here."""
