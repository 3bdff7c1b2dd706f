import { createContext } from 'react';
import type { PosContextValue } from './types';

export const PosContext = createContext<PosContextValue | null>(null);
