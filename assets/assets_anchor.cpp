// Resource library anchor: the assets are attached through qt_add_resources.
