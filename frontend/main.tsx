import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './styles/tokens.css';
import './styles/base.css';
import './styles/print.css';
import { RootScreen } from './core/screens/RootScreen';
import { loadFont } from './core/screens/loadFont';

loadFont();

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <RootScreen />
  </StrictMode>,
);
