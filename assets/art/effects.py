"""(being drawn)"""
import numpy as np


def jobs():
    return []
